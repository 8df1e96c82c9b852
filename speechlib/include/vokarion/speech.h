/* Vokarion's speech library interface, for anyone who writes a library of
 * their own. Plain C; every value is a 32-bit integer, a pointer or a struct
 * of these; all texts are Windows-1252 unless said otherwise.
 *
 * The library is a shared object named libSpeech.so. The program resolves
 * each entry point by name. The first four are required: a library with just
 * them serves as ever. All others are optional: a missing one switches off
 * only its feature, and GetSpeechVersion tells which version of this header
 * the library was built against, so that a later version can add more.
 *
 * Threads: the program calls the entry points one at a time, in any order (a
 * call before InitSpeech or after DeInitSpeech fails without harm), with one
 * exception: while SpeakToFile runs, StopSpeech may come from another thread
 * to cancel it, and nothing else is called meanwhile. Callbacks come on a
 * thread of the library's; the program hands what they say over to its own
 * thread. No entry point lets an exception escape into the caller. */
#ifndef VOKARION_SPEECH_H
#define VOKARION_SPEECH_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* This header's version; GetSpeechVersion returns the one a library was
 * built against. Version 1: everything below. */
#define VOKARION_SPEECH_VERSION 1

/* --- Required ------------------------------------------------------------ */

/* Makes speech ready: non-zero when it is, 0 when it cannot be (no sound
 * output, no voice data...; GetSpeechError tells why). */
int32_t InitSpeech(void);
/* Ends what is spoken and starts speaking `length` bytes of `text` (no closing
 * NUL needed); returns at once, 0 when the text was taken. */
int32_t PlaySpeech(const char* text, int32_t length);
/* Ends what is spoken, and a SpeakToFile that runs; 0 when done. */
int32_t StopSpeech(void);
/* Ends speech and lets go of everything InitSpeech took; 0 when done. */
int32_t DeInitSpeech(void);

/* --- Optional: version and the reason of a failure ------------------------ */

/* VOKARION_SPEECH_VERSION as the library was built. */
int32_t GetSpeechVersion(void);
/* The reason of the library's last failure, in German: as much as fits into
 * `size` bytes with a closing NUL (nothing is written for a null buffer or a
 * size of 0). Returns the whole reason's length, 0 when there is none. */
int32_t GetSpeechError(char* buffer, int32_t size);

/* --- Optional: pause and resume -------------------------------------------- */

/* Holds the output where it is; 0 when paused (also when nothing is spoken).
 * StopSpeech, DeInitSpeech and PlaySpeech act as ever while paused; a new
 * PlaySpeech is not paused. */
int32_t PauseSpeech(void);
/* Goes on at the very sample where the output was held; 0 when done. */
int32_t ResumeSpeech(void);

/* --- Optional: where it is in the text ------------------------------------ */

enum SpeechEventKind {
    SPEECH_EVENT_WORD = 1,     /* a word begins to sound */
    SPEECH_EVENT_SENTENCE = 2, /* a sentence begins to sound */
    SPEECH_EVENT_END = 3       /* the text has ended, spoken to its end */
};

typedef struct SpeechEvent {
    int32_t size;   /* sizeof(SpeechEvent) of the library: later versions append */
    int32_t kind;   /* enum SpeechEventKind */
    int32_t text;   /* which PlaySpeech: 1 for the first after InitSpeech, and so on */
    int32_t offset; /* the span in the bytes PlaySpeech was given, as written */
    int32_t length; /*   there: "12.03.2025", not the words it is spoken as */
} SpeechEvent;

/* Called as the audio is heard (the device's latency counted), on a thread of
 * the library; it must return quickly and call no entry point. */
typedef void (*SpeechEventCallback)(const SpeechEvent* event, void* context);

/* Registers the callback (null: none); holds from the next PlaySpeech. 0 when
 * done. */
int32_t SetSpeechEventCallback(SpeechEventCallback callback, void* context);

/* --- Optional: voice, speed, pitch, volume -------------------------------- */

/* The voices that can speak German, by name (ASCII), each ended by a line
 * feed, into `buffer` as GetSpeechError does; returns the list's length. */
int32_t GetSpeechVoices(char* buffer, int32_t size);
/* Chooses a voice of that list; 0 when it is one. Holds from the next
 * PlaySpeech. */
int32_t SetSpeechVoice(const char* name);
/* The chosen voice's name, as GetSpeechError gives a text. */
int32_t GetSpeechVoice(char* buffer, int32_t size);

enum SpeechParameter {
    SPEECH_RATE = 1,   /* words per minute */
    SPEECH_PITCH = 2,  /* 0 to 100, 50 the voice's own */
    SPEECH_VOLUME = 3  /* 0 to 200 percent, 100 the voice's own */
};
/* Sets a parameter, kept within its range; 0 when the parameter is known.
 * Holds from the next PlaySpeech. */
int32_t SetSpeechParameter(int32_t parameter, int32_t value);
/* Writes a parameter's value into *value; 0 when the parameter is known. */
int32_t GetSpeechParameter(int32_t parameter, int32_t* value);

/* --- Optional: speech into an audio file ---------------------------------- */

enum SpeechFileFormat {
    SPEECH_FILE_WAV = 1,
    SPEECH_FILE_FLAC = 2,
    SPEECH_FILE_OGG_VORBIS = 3,
    SPEECH_FILE_OPUS = 4,
    SPEECH_FILE_MP3 = 5
};

/* Told now and then how much of the text is done, in bytes of it. */
typedef void (*SpeechProgressCallback)(int32_t done, int32_t total, void* context);

/* Speaks `length` bytes of `text` into the file `path` (native bytes, NUL
 * ended) in the given format, with the voice and parameters as PlaySpeech
 * would, not in real time. Returns when done: 0 when the file is written
 * whole. The file appears under its name only then: on a failure or a
 * StopSpeech (from another thread) no part of it is left there, and a file
 * of that name stays as it was; GetSpeechError tells why. `progress` may be
 * null. */
int32_t SpeakToFile(const char* text, int32_t length, const char* path, int32_t format,
                    SpeechProgressCallback progress, void* context);

#ifdef __cplusplus
}
#endif

#endif /* VOKARION_SPEECH_H */
