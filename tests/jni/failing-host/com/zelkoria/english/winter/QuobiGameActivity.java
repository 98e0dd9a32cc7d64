package com.zelkoria.english.winter;

/**
 * A failing host activity, put ahead of the desktop host on the class path: it has no analytics
 * request, and its more-apps request and network check throw. The game must run on regardless.
 */
public final class QuobiGameActivity {
    private QuobiGameActivity() {}

    public static void sendMSG_PlayVedio() {
        GameHost.request("sendMSG_PlayVedio", GameHost::playIntro);
    }

    public static void sendMSG_ColoseAPPDialog() {
        GameHost.request("sendMSG_ColoseAPPDialog", GameHost::askToQuit);
    }

    public static void sendMSG_MoreAPPClick() {
        throw new IllegalStateException("the more-apps page cannot open");
    }

    public static boolean isNetWorkOk() {
        throw new IllegalStateException("the network check failed");
    }
}
