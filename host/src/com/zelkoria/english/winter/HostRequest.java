package com.zelkoria.english.winter;

/** Every request the library makes of its host: the class, the method and its JNI signature. */
enum HostRequest {
    PLAY_INTRO(HostRequest.ACTIVITY, "sendMSG_PlayVedio", "()V"),
    QUIT_DIALOG(HostRequest.ACTIVITY, "sendMSG_ColoseAPPDialog", "()V"),
    ANALYTICS(HostRequest.ACTIVITY, "sendMSG_UmengAnalytics", "(Ljava/lang/String;I)V"),
    MEDIA_IMAGE(HostRequest.ACTIVITY, "sendMSG_UpdateMediaImages", "(Ljava/lang/String;)V"),
    MORE_APPS(HostRequest.ACTIVITY, "sendMSG_MoreAPPClick", "()V"),
    NETWORK(HostRequest.ACTIVITY, "isNetWorkOk", "()Z"),
    START_RECORD(HostRequest.RECORDER, "startRecord", "()V"),
    PLAY(HostRequest.RECORDER, "play", "(Ljava/lang/String;)V");

    static final String ACTIVITY = "com/zelkoria/english/winter/QuobiGameActivity";
    static final String RECORDER = "com/zelkoria/english/winter/RecordManager";

    final String className;
    final String method;
    final String signature;

    HostRequest(String className, String method, String signature) {
        this.className = className;
        this.method = method;
        this.signature = signature;
    }

    /** Null for a method that is not one of the host's requests. */
    static HostRequest named(String method) {
        for (HostRequest request : values()) {
            if (request.method.equals(method)) {
                return request;
            }
        }
        return null;
    }
}
