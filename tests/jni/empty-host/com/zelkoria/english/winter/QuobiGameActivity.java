package com.zelkoria.english.winter;

/**
 * A host activity without a single request method, put ahead of the desktop host on the class
 * path: every lookup of the game fails. The game must log each and run on.
 */
public final class QuobiGameActivity {
    private QuobiGameActivity() {}
}
