package com.zelkoria.english.winter;

import java.util.Random;
import javax.swing.JOptionPane;
import javax.swing.SwingUtilities;

/**
 * The question between the game and anything that leaves it (the maker's other apps, the device's
 * media library): a sum written in words, to be answered in digits, which a young child can
 * neither read nor work out. Only the right answer carries the request out; a wrong answer or a
 * cancel drops it and the game goes on. A dialog when there is a display, the --gate-answer option
 * without one. Asking never blocks the engine thread.
 */
final class ParentalGate {
    enum Outcome { RIGHT, WRONG, CANCEL }

    private static final String[] NUMBER_WORDS = {
        "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    // Both terms at least six, so that the sum always has two digits and no finger count gets there.
    private static final int SMALLEST_TERM = 6;

    /** A sum of two numbers from six to nine. */
    record Question(int first, int second) {
        String text() {
            return "For grown-ups: what is " + NUMBER_WORDS[first] + " plus " + NUMBER_WORDS[second]
                + "? Type the answer in digits.";
        }

        /** The typed answer, spaces around it ignored; null (a cancel) is never right. */
        boolean isAnsweredBy(String typed) {
            return typed != null && typed.strip().equals(Integer.toString(first + second));
        }

        static Question drawn(Random random) {
            final int span = NUMBER_WORDS.length - SMALLEST_TERM;
            return new Question(SMALLEST_TERM + random.nextInt(span), SMALLEST_TERM + random.nextInt(span));
        }
    }

    private final HostOptions options;
    private final Random random = new Random();

    ParentalGate(HostOptions options) {
        this.options = options;
    }

    /** Asks before `request` leaves the game; runs `carryOut` only on the right answer. */
    void ask(String request, Runnable carryOut) {
        if (options.hasDisplay()) {
            final Question question = Question.drawn(random);
            SwingUtilities.invokeLater(() -> {
                final String typed = JOptionPane.showInputDialog(null, question.text(), "Winter",
                    JOptionPane.QUESTION_MESSAGE);
                settle(request, typed == null ? Outcome.CANCEL : question.isAnsweredBy(typed) ? Outcome.RIGHT
                    : Outcome.WRONG, carryOut);
            });
        } else {
            settle(request, options.gateAnswer(), carryOut);
        }
    }

    private static void settle(String request, Outcome outcome, Runnable carryOut) {
        HostLog.info("parental gate for " + request + ": " + outcome.name().toLowerCase(java.util.Locale.ROOT));
        HostCallLog.record("parental gate", request, outcome.name());
        if (outcome == Outcome.RIGHT) {
            carryOut.run();
        }
    }
}
