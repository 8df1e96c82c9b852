// espeak-ng's own audio device: none. espeak-ng 1.51 opens a sound server
// connection whenever its output is set up, in every mode, and waits 30 s for
// a server that does not answer; yet its audio is never used here, since the
// samples come back through the synthesis callback. The build links espeak-ng
// statically with its calls into pcaudiolib renamed to these (library.cmake),
// so setting up the engine touches no server, while our own sound output
// uses pcaudiolib itself.
#include <pcaudiolib/audio.h>

extern "C" {

audio_object* vk_espeak_create_audio_device_object(const char* /*device*/,
                                                   const char* /*application*/,
                                                   const char* /*description*/) {
    return nullptr;
}

int vk_espeak_audio_object_open(audio_object* /*object*/, audio_object_format /*format*/,
                                uint32_t /*rate*/, uint8_t /*channels*/) {
    return -1;
}

void vk_espeak_audio_object_close(audio_object* /*object*/) {}

void vk_espeak_audio_object_destroy(audio_object* /*object*/) {}

int vk_espeak_audio_object_write(audio_object* /*object*/, const void* /*data*/, size_t /*bytes*/) {
    return -1;
}

int vk_espeak_audio_object_drain(audio_object* /*object*/) { return -1; }

int vk_espeak_audio_object_flush(audio_object* /*object*/) { return -1; }

const char* vk_espeak_audio_object_strerror(audio_object* /*object*/, int /*error*/) {
    return "no audio device";
}

}  // extern "C"
