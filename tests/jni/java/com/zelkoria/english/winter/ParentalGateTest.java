package com.zelkoria.english.winter;

import java.util.Random;

/** The parental gate's question: a sum in words, answered only by its digits. Exits 1 on a failed check. */
final class ParentalGateTest {
    private static int failures;

    private ParentalGateTest() {}

    public static void main(String[] args) {
        final ParentalGate.Question question = new ParentalGate.Question(7, 8);
        check(question.text().contains("seven plus eight"), "the sum is written in words: " + question.text());
        check(!question.text().matches(".*\\d.*"), "the question holds no digit a child could copy");
        final Object[][] answers = {
            {"15", true}, {" 15 ", true}, {"14", false}, {"fifteen", false}, {"", false}, {"1 5", false},
            {"015", false}, {null, false},
        };
        for (Object[] answer : answers) {
            final String typed = (String) answer[0];
            final boolean right = (Boolean) answer[1];
            check(question.isAnsweredBy(typed) == right,
                "\"" + typed + "\" is " + (right ? "" : "not ") + "the answer to seven plus eight");
        }
        boolean termsInRange = true;
        final Random random = new Random(1);
        for (int i = 0; i < 1000; ++i) {
            final ParentalGate.Question drawn = ParentalGate.Question.drawn(random);
            termsInRange &= drawn.first() >= 6 && drawn.first() <= 9 && drawn.second() >= 6 && drawn.second() <= 9;
        }
        check(termsInRange, "every drawn term is from six to nine, so every sum has two digits");
        System.out.println(failures == 0 ? "all checks passed" : failures + " checks failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok: " : "FAILED: ") + what);
        if (!ok) {
            ++failures;
        }
    }
}
