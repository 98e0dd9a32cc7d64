package com.zelkoria.english.winter;

import javax.swing.JOptionPane;
import javax.swing.SwingUtilities;

/**
 * The quit question: a dialog when there is a display, the --quit-answer option without one. The
 * game keeps running while it is asked; the answer reaches the library on the engine thread.
 */
final class QuitPrompt {
    private final HostOptions options;
    private final EngineThread engine;

    QuitPrompt(HostOptions options, EngineThread engine) {
        this.options = options;
        this.engine = engine;
    }

    void ask() {
        if (options.hasDisplay()) {
            SwingUtilities.invokeLater(() -> answer(JOptionPane.showConfirmDialog(null, "Quit the game?", "Winter",
                JOptionPane.YES_NO_OPTION, JOptionPane.QUESTION_MESSAGE) == JOptionPane.YES_OPTION));
        } else {
            answer(options.quitWhenHeadless());
        }
    }

    private void answer(boolean quit) {
        engine.post(() -> {
            if (quit) {
                HostCallLog.record("nativeCloseApp");
                engine.recordAnswer("close-app");
                AndroidToolsForNative.nativeCloseApp();
            } else {
                HostCallLog.record("nativeCancleCloseApp");
                engine.recordAnswer("cancel-close");
                AndroidToolsForNative.nativeCancleCloseApp();
            }
        });
    }
}
