package com.zelkoria.english.winter;

import java.awt.Color;
import java.awt.Dimension;
import java.awt.Font;
import java.awt.Image;
import java.awt.event.KeyAdapter;
import java.awt.event.KeyEvent;
import java.awt.event.MouseAdapter;
import java.awt.event.MouseEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.atomic.AtomicBoolean;
import javax.imageio.ImageIO;
import javax.swing.ImageIcon;
import javax.swing.JLabel;
import javax.swing.JWindow;
import javax.swing.SwingConstants;
import javax.swing.SwingUtilities;
import javax.swing.Timer;

/**
 * The desktop's intro: a title card from the asset tree shown for a moment in a small window (a
 * click or a key cuts it short), or just the same wait without a display. Its end reaches the
 * library on the engine thread, exactly once per intro.
 */
final class IntroPlayer {
    static final int INTRO_MILLIS = 2000;
    private static final String TITLE_CARD = "PublicImage/loading.png";
    private static final Dimension CARD_SIZE = new Dimension(640, 384);

    private final HostOptions options;
    private final EngineThread engine;

    IntroPlayer(HostOptions options, EngineThread engine) {
        this.options = options;
        this.engine = engine;
    }

    void play() {
        final AtomicBoolean finished = new AtomicBoolean();
        final Runnable end = () -> {
            if (finished.compareAndSet(false, true)) {
                engine.post(() -> {
                    HostCallLog.record("nativePlayMovieEnd");
                    engine.recordAnswer("movie-end");
                    AndroidToolsForNative.nativePlayMovieEnd();
                });
            }
        };
        if (options.skipIntro()) {
            end.run();
        } else if (options.hasDisplay()) {
            SwingUtilities.invokeLater(() -> showCard(end));
        } else {
            final Thread wait = new Thread(() -> {
                try {
                    Thread.sleep(INTRO_MILLIS);
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                }
                end.run();
            }, "winter-intro");
            wait.setDaemon(true);
            wait.start();
        }
    }

    // On the event dispatch thread.
    private void showCard(Runnable end) {
        final JWindow window = new JWindow();
        final JLabel card = titleCard();
        card.setPreferredSize(CARD_SIZE);
        window.getContentPane().add(card);
        window.pack();
        window.setLocationRelativeTo(null);
        final Timer timer = new Timer(INTRO_MILLIS, null);
        final Runnable close = () -> {
            timer.stop();
            window.dispose();
            end.run();
        };
        timer.addActionListener(event -> close.run());
        timer.setRepeats(false);
        card.addMouseListener(new MouseAdapter() {
            @Override
            public void mouseClicked(MouseEvent event) {
                close.run();
            }
        });
        window.addKeyListener(new KeyAdapter() {
            @Override
            public void keyPressed(KeyEvent event) {
                close.run();
            }
        });
        window.addWindowListener(new WindowAdapter() {
            @Override
            public void windowClosed(WindowEvent event) {
                end.run();
            }
        });
        window.setVisible(true);
        window.requestFocus();
        timer.start();
    }

    private JLabel titleCard() {
        final BufferedImage image = readTitleCard();
        if (image == null) {
            final JLabel text = new JLabel("Winter", SwingConstants.CENTER);
            text.setFont(new Font(Font.SANS_SERIF, Font.BOLD, 48));
            text.setForeground(Color.WHITE);
            text.setBackground(new Color(0x2b5d8c));
            text.setOpaque(true);
            return text;
        }
        final Image scaled = image.getScaledInstance(CARD_SIZE.width, CARD_SIZE.height, Image.SCALE_SMOOTH);
        return new JLabel(new ImageIcon(scaled));
    }

    private BufferedImage readTitleCard() {
        if (options.assets() == null) {
            return null;
        }
        final Path file = options.assets().resolve(TITLE_CARD);
        if (!Files.isRegularFile(file)) {
            return null;
        }
        try {
            return ImageIO.read(file.toFile());
        } catch (IOException e) {
            HostLog.error("intro: cannot read " + file, e);
            return null;
        }
    }
}
