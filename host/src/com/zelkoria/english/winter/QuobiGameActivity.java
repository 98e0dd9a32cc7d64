package com.zelkoria.english.winter;

/**
 * The host activity: the desktop entry point, and the static requests the game's library makes of
 * its host. Each request is handed to the running {@link GameHost}; none blocks the engine thread
 * for long, and none throws back into native code.
 */
public final class QuobiGameActivity {
    private QuobiGameActivity() {}

    public static void main(String[] args) {
        final HostOptions options;
        try {
            options = HostOptions.parse(args);
        } catch (IllegalArgumentException e) {
            System.err.println("winter: " + e.getMessage());
            System.err.println(HostOptions.USAGE);
            System.exit(2);
            return;
        }
        final GameHost host = GameHost.start(options);
        System.exit(host.awaitEnd() ? 0 : 1);
    }

    /** Plays the intro; the library learns of its end through nativePlayMovieEnd. */
    public static void sendMSG_PlayVedio() {
        GameHost.request("sendMSG_PlayVedio", GameHost::playIntro);
    }

    /** Asks whether to quit; answered through nativeCloseApp or nativeCancleCloseApp. */
    public static void sendMSG_ColoseAPPDialog() {
        GameHost.request("sendMSG_ColoseAPPDialog", GameHost::askToQuit);
    }

    public static void sendMSG_UmengAnalytics(String name, int kind) {
        GameHost.request("sendMSG_UmengAnalytics", host -> host.analytics(name, kind), name, kind);
    }

    public static void sendMSG_UpdateMediaImages(String path) {
        GameHost.request("sendMSG_UpdateMediaImages", host -> host.addMediaImage(path), path);
    }

    public static void sendMSG_MoreAPPClick() {
        GameHost.request("sendMSG_MoreAPPClick", GameHost::openMoreApps);
    }

    public static boolean isNetWorkOk() {
        return GameHost.query("isNetWorkOk", GameHost::isNetworkOk);
    }
}
