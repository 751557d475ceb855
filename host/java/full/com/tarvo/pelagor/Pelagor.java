package com.tarvo.pelagor;

/** The host activity's static side: answers the game's bridge requests. */
public final class Pelagor {
    static {
        System.loadLibrary("pelagor");
    }

    /** Whether this host has sound on; a real host reads the phone's settings. */
    static boolean soundOn = Boolean.parseBoolean(System.getProperty("pelagor.sound", "true"));

    /** Set when the game asked to quit (request 100). */
    static volatile boolean quitRequested = false;

    private Pelagor() {}

    /** The game's answer channel: stores the value for the sound request. */
    public static native void setPackageName(int value);

    /** Called by the game through its bridge with a request id. */
    public static void testJniMethod(int id) {
        if (id == 50) {
            setPackageName(soundOn ? 50 : 0);
        } else if (id == 100) {
            quitRequested = true;
        }
    }
}
