// Sends input to the X server and reads, from the server's own damage reports on the root
// window, when the windows under it were drawn after it. Prints one figure in milliseconds (or
// frames a second for "count").
//
//   latency_probe [--region X Y W H] [--colour RRGGBB X Y W] [--timeout MS] [--settle MS] [--stamp]
//                 [--trail MS] ACTION...
//     click X Y            press and release the first button at X, Y: until the first drawing
//     press X Y            press only (a menu that opens on the press)
//     release X Y          release only
//     move X Y             move the pointer to X, Y: until the first drawing
//     drag X1 Y1 X2 Y2 N   press at X1 Y1, move in N steps to X2 Y2 (one figure per step,
//                          the worst printed last as "max"), release
//     key NAME             press and release a key (an X keysym name: space, Escape, ...)
//     uncover X Y W H      a window of the probe's own covers the area, then goes: until the
//                          area is drawn again
//     count SECONDS        drawings a second over SECONDS (each damage report counts once per
//                          15 ms, as one frame)
//     watch                no input: until the first drawing (with --stamp, to be set against
//                          something another program starts, such as a host's transport)
//   Only drawing that touches --region counts (default: the whole screen). "--colour RRGGBB X Y W"
//   counts a drawing only once a pixel of about that colour (each channel within 40) shows on the
//   row of W pixels from X, Y, read after each drawing: a playhead, say, where other drawing
//   happens in the same place (the probe fails if the colour shows before the input). "--settle
//   MS" waits that long first, for drawing that is under way to end. "--stamp" prints, instead of
//   a delay, the CLOCK_MONOTONIC time in milliseconds at which the drawing was reported, and on
//   stderr, as "sent MS", the time at which the input went to the server (click, press, release,
//   move, key). "--trail MS" goes on listening for MS after the drawing that was timed (click,
//   press, release, move, key) and prints on stderr each drawing reported meanwhile, anywhere on
//   the screen, as "after MS X Y W H" (MS from the input): what was drawn again after the first
//   frame.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static Display* dpy;
static int damageEvent, damageError;
static int rx = 0, ry = 0, rw = 1 << 20, rh = 1 << 20;
static int timeoutMs = 2000;
static int stamp = 0;
static double lastDrawnAt = -1.0;
static int wantColour = -1, cx, cy, cw;
static int trailMs = 0;

static double nowMs (void)
{
    struct timespec t;
    clock_gettime (CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1.0e6;
}

static int touchesRegion (const XRectangle* a)
{
    return a->x < rx + rw && a->x + a->width > rx && a->y < ry + rh && a->y + a->height > ry;
}

/* Whether the --colour row shows the colour now (always true without --colour). */
static int colourShown (void)
{
    if (wantColour < 0)
        return 1;
    XImage* row = XGetImage (dpy, DefaultRootWindow (dpy), cx, cy, (unsigned) cw, 1, AllPlanes, ZPixmap);
    if (row == NULL)
        return 0;
    int shown = 0;
    for (int x = 0; x < cw && ! shown; ++x)
    {
        const unsigned long p = XGetPixel (row, x, 0);
        shown = 1;
        for (int shift = 0; shift <= 16; shift += 8)
            shown = shown && abs ((int) ((p >> shift) & 255) - ((wantColour >> shift) & 255)) <= 40;
    }
    XDestroyImage (row);
    return shown;
}

/* Drops every report that arrived so far. */
static void drain (void)
{
    XSync (dpy, False);
    while (XPending (dpy))
    {
        XEvent e;
        XNextEvent (dpy, &e);
    }
}

/* Milliseconds from `since` to the first report that touches the region; -1 on timeout. */
static double waitForDrawing (double since)
{
    for (;;)
    {
        while (XPending (dpy))
        {
            XEvent e;
            XNextEvent (dpy, &e);
            if (e.type == damageEvent + XDamageNotify && touchesRegion (&((XDamageNotifyEvent*) &e)->area))
            {
                const double at = nowMs();
                if (! colourShown())
                    continue;
                lastDrawnAt = at;
                return lastDrawnAt - since;
            }
        }
        const double left = since + timeoutMs - nowMs();
        if (left <= 0)
            return -1.0;
        struct pollfd p = { ConnectionNumber (dpy), POLLIN, 0 };
        poll (&p, 1, (int) left + 1);
    }
}

static void settle (int ms)
{
    const double end = nowMs() + ms;
    while (nowMs() < end)
    {
        struct pollfd p = { ConnectionNumber (dpy), POLLIN, 0 };
        poll (&p, 1, (int) (end - nowMs()) + 1);
        drain();
    }
}

/* With --trail: every drawing reported for trailMs after the timed one, on stderr. */
static void trail (double since)
{
    if (trailMs <= 0)
        return;
    const double end = nowMs() + trailMs;
    for (;;)
    {
        while (XPending (dpy))
        {
            XEvent e;
            XNextEvent (dpy, &e);
            if (e.type == damageEvent + XDamageNotify)
            {
                const XRectangle* a = &((XDamageNotifyEvent*) &e)->area;
                fprintf (stderr, "after %.1f %d %d %d %d\n", nowMs() - since, a->x, a->y, a->width, a->height);
            }
        }
        const double left = end - nowMs();
        if (left <= 0)
            break;
        struct pollfd p = { ConnectionNumber (dpy), POLLIN, 0 };
        poll (&p, 1, (int) left + 1);
    }
    fflush (stderr);
}

/* With --stamp: when the input went out, on stderr. */
static void noteSent (double at)
{
    if (stamp)
        fprintf (stderr, "sent %.3f\n", at);
}

static void report (double ms)
{
    if (ms < 0)
        printf ("timeout\n");
    else if (stamp)
        printf ("%.3f\n", lastDrawnAt);
    else
        printf ("%.1f\n", ms);
    fflush (stdout);
}

int main (int argc, char** argv)
{
    int i = 1, settleMs = 0;
    for (; i < argc && strncmp (argv[i], "--", 2) == 0; ++i)
    {
        if (strcmp (argv[i], "--region") == 0 && i + 4 < argc)
        {
            rx = atoi (argv[i + 1]), ry = atoi (argv[i + 2]), rw = atoi (argv[i + 3]), rh = atoi (argv[i + 4]);
            i += 4;
        }
        else if (strcmp (argv[i], "--timeout") == 0 && i + 1 < argc)
            timeoutMs = atoi (argv[++i]);
        else if (strcmp (argv[i], "--settle") == 0 && i + 1 < argc)
            settleMs = atoi (argv[++i]);
        else if (strcmp (argv[i], "--stamp") == 0)
            stamp = 1;
        else if (strcmp (argv[i], "--trail") == 0 && i + 1 < argc)
            trailMs = atoi (argv[++i]);
        else if (strcmp (argv[i], "--colour") == 0 && i + 4 < argc)
        {
            wantColour = (int) strtol (argv[i + 1], NULL, 16) & 0xffffff;
            cx = atoi (argv[i + 2]), cy = atoi (argv[i + 3]), cw = atoi (argv[i + 4]);
            i += 4;
        }
        else
        {
            fprintf (stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (i >= argc)
    {
        fprintf (stderr, "usage: latency_probe [--region X Y W H] [--colour RRGGBB X Y W] [--timeout MS] [--settle MS] [--stamp] [--trail MS] ACTION...\n");
        return 2;
    }
    dpy = XOpenDisplay (NULL);
    if (dpy == NULL)
    {
        fprintf (stderr, "no X display\n");
        return 1;
    }
    int major, minor, xtestEvent, xtestError;
    if (! XDamageQueryExtension (dpy, &damageEvent, &damageError) || ! XTestQueryExtension (dpy, &xtestEvent, &xtestError, &major, &minor))
    {
        fprintf (stderr, "the X server lacks DAMAGE or XTEST\n");
        return 1;
    }
    const Window root = DefaultRootWindow (dpy);
    XDamageCreate (dpy, root, XDamageReportRawRectangles);
    settle (settleMs);
    drain();
    if (wantColour >= 0 && (cw <= 0 || colourShown()))
    {
        fprintf (stderr, cw <= 0 ? "--colour needs a row\n" : "the colour shows already\n");
        return 1;
    }

    const char* action = argv[i];
    if ((strcmp (action, "click") == 0 || strcmp (action, "press") == 0 || strcmp (action, "release") == 0) && i + 2 < argc)
    {
        XTestFakeMotionEvent (dpy, -1, atoi (argv[i + 1]), atoi (argv[i + 2]), 0);
        XSync (dpy, False);
        settle (settleMs > 0 ? 0 : 50);
        const double t = nowMs();
        if (strcmp (action, "release") != 0)
            XTestFakeButtonEvent (dpy, 1, True, 0);
        if (strcmp (action, "press") != 0)
            XTestFakeButtonEvent (dpy, 1, False, 0);
        XFlush (dpy);
        noteSent (t);
        report (waitForDrawing (t));
        trail (t);
    }
    else if (strcmp (action, "move") == 0 && i + 2 < argc)
    {
        const double t = nowMs();
        XTestFakeMotionEvent (dpy, -1, atoi (argv[i + 1]), atoi (argv[i + 2]), 0);
        XFlush (dpy);
        noteSent (t);
        report (waitForDrawing (t));
        trail (t);
    }
    else if (strcmp (action, "drag") == 0 && i + 5 < argc)
    {
        const int x1 = atoi (argv[i + 1]), y1 = atoi (argv[i + 2]), x2 = atoi (argv[i + 3]), y2 = atoi (argv[i + 4]);
        const int steps = atoi (argv[i + 5]);
        XTestFakeMotionEvent (dpy, -1, x1, y1, 0);
        XTestFakeButtonEvent (dpy, 1, True, 0);
        XSync (dpy, False);
        settle (200);
        double worst = 0.0;
        for (int s = 1; s <= steps; ++s)
        {
            const double t = nowMs();
            XTestFakeMotionEvent (dpy, -1, x1 + (x2 - x1) * s / steps, y1 + (y2 - y1) * s / steps, 0);
            XFlush (dpy);
            const double ms = waitForDrawing (t);
            report (ms);
            if (ms < 0 || ms > worst)
                worst = ms < 0 ? 1.0e9 : ms;
            settle (40);
        }
        XTestFakeButtonEvent (dpy, 1, False, 0);
        XSync (dpy, False);
        printf ("max %.1f\n", worst);
    }
    else if (strcmp (action, "key") == 0 && i + 1 < argc)
    {
        const KeyCode code = XKeysymToKeycode (dpy, XStringToKeysym (argv[i + 1]));
        const double t = nowMs();
        XTestFakeKeyEvent (dpy, code, True, 0);
        XTestFakeKeyEvent (dpy, code, False, 0);
        XFlush (dpy);
        noteSent (t);
        report (waitForDrawing (t));
        trail (t);
    }
    else if (strcmp (action, "uncover") == 0 && i + 4 < argc)
    {
        const int x = atoi (argv[i + 1]), y = atoi (argv[i + 2]), w = atoi (argv[i + 3]), h = atoi (argv[i + 4]);
        XSetWindowAttributes a;
        a.override_redirect = True;
        a.background_pixel = BlackPixel (dpy, DefaultScreen (dpy));
        const Window cover = XCreateWindow (dpy, root, x, y, (unsigned) w, (unsigned) h, 0, CopyFromParent, InputOutput, CopyFromParent,
                                            CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised (dpy, cover);
        XSync (dpy, False);
        settle (500);
        rx = x, ry = y, rw = w, rh = h;
        const double t = nowMs();
        XDestroyWindow (dpy, cover);
        XFlush (dpy);
        report (waitForDrawing (t));
    }
    else if (strcmp (action, "watch") == 0)
        report (waitForDrawing (nowMs()));
    else if (strcmp (action, "count") == 0 && i + 1 < argc)
    {
        const double seconds = atof (argv[i + 1]);
        const double start = nowMs(), end = start + seconds * 1000.0;
        double lastFrame = -1.0e9;
        int frames = 0;
        while (nowMs() < end)
        {
            struct pollfd p = { ConnectionNumber (dpy), POLLIN, 0 };
            poll (&p, 1, (int) (end - nowMs()) + 1);
            while (XPending (dpy))
            {
                XEvent e;
                XNextEvent (dpy, &e);
                if (e.type == damageEvent + XDamageNotify && touchesRegion (&((XDamageNotifyEvent*) &e)->area) && nowMs() - lastFrame >= 15.0)
                {
                    ++frames;
                    lastFrame = nowMs();
                }
            }
        }
        printf ("%.1f\n", frames / seconds);
    }
    else
    {
        fprintf (stderr, "unknown action %s\n", action);
        return 2;
    }
    XCloseDisplay (dpy);
    return 0;
}
