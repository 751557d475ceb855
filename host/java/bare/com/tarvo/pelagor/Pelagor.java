package com.tarvo.pelagor;

/** A host without the bridge method: the game must log that it is missing and go on. */
public final class Pelagor {
    static {
        System.loadLibrary("pelagor");
    }

    private Pelagor() {}

    /** The game's answer channel, never called by this host. */
    public static native void setPackageName(int value);
}
