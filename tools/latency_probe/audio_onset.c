/* An LD_PRELOAD for the latency probe's --audio mode (tools/latency_probe.sh): gives a program
 * whose ALSA output is a "null" PCM (`pcm.!default { type null }`, no sound card) an output that
 * takes real time, and notes when sound starts.
 *
 *   - Pacing: a null PCM takes every block at once, so the audio thread would run as fast as the
 *     CPU allows. Here each write to a null PCM returns only when a card with the same buffer
 *     would have had room for the next period: the program stays one buffer less a period ahead
 *     of the clock, as it would with a card, and its transport runs at 1x.
 *   - Onsets: with VT_ONSET_LOG=FILE, each block that holds sound (a sample of at least
 *     VT_ONSET_LEVEL of full scale, default 0.001, -60 dBFS) after at least VT_ONSET_GAP_MS
 *     (default 100) of blocks without appends a line to FILE: the CLOCK_MONOTONIC time in ms
 *     ("%.3f") at which the block was handed to ALSA. A block is handed over as soon as it is
 *     computed (the pacing waits after the write, not before it), so that time is when the first
 *     block that plays was ready. The stream's first block counts as after silence.
 *
 * Formats: float, signed 16-, 24- (in 3 or 4 bytes) and 32-bit, native byte order, interleaved
 * (snd_pcm_writei) or not (snd_pcm_writen). Other formats are paced, never logged.
 *
 *   gcc -shared -fPIC -O2 -o audio_onset.so audio_onset.c -ldl -lasound
 */
#define _GNU_SOURCE
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef snd_pcm_sframes_t (*WriteI) (snd_pcm_t*, const void*, snd_pcm_uframes_t);
typedef snd_pcm_sframes_t (*WriteN) (snd_pcm_t*, void**, snd_pcm_uframes_t);

/* What is known of the output last written to; a write to another PCM starts again. */
static struct
{
    snd_pcm_t* pcm;
    int isNull;
    snd_pcm_format_t format;
    unsigned channels, rate;
    double bufferFrames, periodFrames;
    double clockStartMs, framesSinceStart;
    double quietMs;
    double level, gapMs;
} out;

static double nowMs (void)
{
    struct timespec t;
    clock_gettime (CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1.0e6;
}

static double envNumber (const char* name, double fallback)
{
    const char* v = getenv (name);
    return v != NULL && *v != '\0' ? atof (v) : fallback;
}

static void learnOutput (snd_pcm_t* pcm)
{
    memset (&out, 0, sizeof out);
    out.pcm = pcm;
    out.format = SND_PCM_FORMAT_UNKNOWN;
    out.quietMs = INFINITY;
    out.clockStartMs = -1.0;
    out.isNull = snd_pcm_type (pcm) == SND_PCM_TYPE_NULL;
    out.level = envNumber ("VT_ONSET_LEVEL", 0.001);
    out.gapMs = envNumber ("VT_ONSET_GAP_MS", 100.0);
    snd_pcm_hw_params_t* p;
    snd_pcm_hw_params_alloca (&p);
    if (snd_pcm_hw_params_current (pcm, p) < 0)
        return;
    snd_pcm_uframes_t buffer = 0, period = 0;
    int dir = 0;
    snd_pcm_hw_params_get_format (p, &out.format);
    snd_pcm_hw_params_get_channels (p, &out.channels);
    snd_pcm_hw_params_get_rate (p, &out.rate, &dir);
    snd_pcm_hw_params_get_buffer_size (p, &buffer);
    snd_pcm_hw_params_get_period_size (p, &period, &dir);
    out.bufferFrames = (double) buffer;
    out.periodFrames = (double) period;
    fprintf (stderr, "[audio_onset] %s PCM: %s, %u channels, %u Hz, periods of %lu frames in a buffer of %lu\n",
             out.isNull ? "null" : "a", snd_pcm_format_name (out.format), out.channels, out.rate, (unsigned long) period,
             (unsigned long) buffer);
}

/* The largest sample's size as a fraction of full scale; -1 for a format not read here. */
static double peakOf (const void* samples, size_t count)
{
    double peak = 0.0;
    switch (out.format)
    {
        case SND_PCM_FORMAT_FLOAT:
            for (size_t i = 0; i < count; ++i)
                peak = fmax (peak, fabs ((double) ((const float*) samples)[i]));
            return peak;
        case SND_PCM_FORMAT_S16:
            for (size_t i = 0; i < count; ++i)
                peak = fmax (peak, fabs ((double) ((const int16_t*) samples)[i]) / 32768.0);
            return peak;
        case SND_PCM_FORMAT_S32:
            for (size_t i = 0; i < count; ++i)
                peak = fmax (peak, fabs ((double) ((const int32_t*) samples)[i]) / 2147483648.0);
            return peak;
        case SND_PCM_FORMAT_S24:
            for (size_t i = 0; i < count; ++i)
            {
                const int32_t v = (int32_t) ((uint32_t) ((const int32_t*) samples)[i] << 8) >> 8;
                peak = fmax (peak, fabs ((double) v) / 8388608.0);
            }
            return peak;
        case SND_PCM_FORMAT_S24_3LE:
            for (size_t i = 0; i < count; ++i)
            {
                const unsigned char* b = (const unsigned char*) samples + 3 * i;
                const int32_t v = (int32_t) ((uint32_t) (b[0] | b[1] << 8 | b[2] << 16) << 8) >> 8;
                peak = fmax (peak, fabs ((double) v) / 8388608.0);
            }
            return peak;
        default:
            return -1.0;
    }
}

static void logOnset (double atMs)
{
    const char* path = getenv ("VT_ONSET_LOG");
    if (path == NULL || *path == '\0')
        return;
    const int fd = open (path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    char line[64];
    const int n = snprintf (line, sizeof line, "%.3f\n", atMs);
    if (write (fd, line, (size_t) n) < 0)
    {
        /* nothing to be done: the line is lost */
    }
    close (fd);
}

/* A block of `frames` frames with the given peak was handed over at `atMs`. */
static void listen (double peak, snd_pcm_uframes_t frames, double atMs)
{
    if (peak < 0.0 || out.rate == 0)
        return;
    if (peak >= out.level)
    {
        if (out.quietMs >= out.gapMs)
            logOnset (atMs);
        out.quietMs = 0.0;
    }
    else
        out.quietMs += frames * 1000.0 / out.rate;
}

/* After `frames` more frames went out: waits until a card with this buffer would have room for
   the next period. A writer that fell more than a buffer behind (a stall) starts the clock
   again rather than racing to catch up. */
static void pace (snd_pcm_sframes_t frames)
{
    if (! out.isNull || frames <= 0 || out.rate == 0)
        return;
    const double now = nowMs(), msPerFrame = 1000.0 / out.rate;
    const double ahead = fmax (out.bufferFrames - out.periodFrames, 0.0);
    if (out.clockStartMs < 0.0 || now - (out.clockStartMs + out.framesSinceStart * msPerFrame) > (out.bufferFrames + 1.0) * msPerFrame)
    {
        out.clockStartMs = now;
        out.framesSinceStart = 0.0;
    }
    out.framesSinceStart += (double) frames;
    const double due = out.clockStartMs + (out.framesSinceStart - ahead) * msPerFrame;
    if (due > now)
    {
        const double wait = due - now;
        struct timespec t = { (time_t) (wait / 1000.0), (long) (fmod (wait, 1000.0) * 1.0e6) };
        nanosleep (&t, NULL);
    }
}

snd_pcm_sframes_t snd_pcm_writei (snd_pcm_t* pcm, const void* buffer, snd_pcm_uframes_t frames)
{
    static WriteI real;
    if (real == NULL)
        real = (WriteI) dlsym (RTLD_NEXT, "snd_pcm_writei");
    const double handedOverAt = nowMs();
    if (pcm != out.pcm)
        learnOutput (pcm);
    listen (peakOf (buffer, frames * out.channels), frames, handedOverAt);
    const snd_pcm_sframes_t written = real (pcm, buffer, frames);
    pace (written);
    return written;
}

snd_pcm_sframes_t snd_pcm_writen (snd_pcm_t* pcm, void** buffers, snd_pcm_uframes_t frames)
{
    static WriteN real;
    if (real == NULL)
        real = (WriteN) dlsym (RTLD_NEXT, "snd_pcm_writen");
    const double handedOverAt = nowMs();
    if (pcm != out.pcm)
        learnOutput (pcm);
    double peak = 0.0;
    for (unsigned c = 0; c < out.channels; ++c)
    {
        const double p = buffers[c] != NULL ? peakOf (buffers[c], frames) : 0.0;
        if (p < 0.0)
        {
            peak = p;
            break;
        }
        peak = fmax (peak, p);
    }
    listen (peak, frames, handedOverAt);
    const snd_pcm_sframes_t written = real (pcm, buffers, frames);
    pace (written);
    return written;
}
