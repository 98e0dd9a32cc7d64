package com.zelkoria.english.winter;

/**
 * A host activity without the analytics request, put ahead of the desktop host on the class path
 * to show that the game runs on when its host has no analytics service.
 */
public final class QuobiGameActivity {
    private QuobiGameActivity() {}

    public static void sendMSG_PlayVedio() {
        GameHost.request("sendMSG_PlayVedio", GameHost::playIntro);
    }

    public static void sendMSG_ColoseAPPDialog() {
        GameHost.request("sendMSG_ColoseAPPDialog", GameHost::askToQuit);
    }
}
