package com.tarvo.pelagor;

/** The host's renderer: hands the drawing surface and the lifecycle to the game. */
public final class PelagorRenderer {
    /** Called each time the drawing surface is created. */
    public native void nativeInit(int width, int height);

    /** The activity went to the background. */
    public native void nativeOnPause();

    /** The activity came back to the foreground. */
    public native void nativeOnResume();

    /** Launch the game on a surface of the given size, loading the library through the host class. */
    public static PelagorRenderer startOnSurface(int width, int height) throws ClassNotFoundException {
        Class.forName("com.tarvo.pelagor.Pelagor");
        PelagorRenderer renderer = new PelagorRenderer();
        renderer.nativeInit(width, height);
        return renderer;
    }
}
