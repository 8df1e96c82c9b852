#include "platform/os/DynamicLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <vector>

namespace vk::os {

namespace {

void* openAsItStands(const std::string& name, std::string& error) {
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = reason ? reason : "";
    }
    return handle;
}

std::string joined(const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& folder : folders) {
        if (!text.empty()) text += ", ";
        text += folder.empty() ? "\"\"" : folder;
    }
    return text;
}

// The folders the loader would search for a plain name from this program, in
// its order: LD_LIBRARY_PATH, the run path, the system folders (the loader
// cache is not among them). Empty when the loader cannot tell.
std::vector<std::string> searchFolders() {
    std::vector<std::string> folders;
    void* self = dlopen(nullptr, RTLD_NOW);
    if (self == nullptr) return folders;
    Dl_serinfo size{};
    if (dlinfo(self, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
        std::vector<std::max_align_t> storage((size.dls_size + sizeof(std::max_align_t) - 1) /
                                              sizeof(std::max_align_t));
        auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
        *info = size;  // dlinfo wants dls_size and dls_cnt filled in
        if (dlinfo(self, RTLD_DI_SERINFO, info) == 0) {
            for (unsigned i = 0; i < info->dls_cnt; ++i) {
                folders.emplace_back(info->dls_serpath[i].dls_name);
            }
        }
    }
    dlclose(self);
    return folders;
}

// A plain name is opened by path from each absolute folder the loader would
// search for the program, in its order. The loader reads a run path entry as
// the run path of the object that calls dlopen: when the call comes through an
// interposed dlopen (a sanitizer's), that is the interposer, and $ORIGIN is no
// longer the program's folder. The folders asked of the program are.
// A relative folder (an empty or "." entry in LD_LIBRARY_PATH, or a relative
// run path entry) would be the current folder, where a plain name must never
// come from; it is skipped.
void* openPlainName(const std::string& name, std::string& error,
                    std::vector<std::string>& searched) {
    const std::vector<std::string> folders = searchFolders();
    bool relative = false;
    for (const std::string& folder : folders) {
        if (!folder.starts_with('/')) {
            relative = true;
            continue;
        }
        searched.push_back(folder);
        std::string path = folder;
        if (!path.ends_with('/')) path += '/';
        path += name;
        // Like the loader, a file that does not load (e.g. another
        // architecture) does not end the search.
        if (void* handle = openAsItStands(path, error)) return handle;
    }
    // The loader's cache has no folder of its own, so it is left to the
    // loader, but only where its search holds no relative folder.
    if (!relative) return openAsItStands(name, error);
    return nullptr;
}

}  // namespace

std::unique_ptr<DynamicLibrary> DynamicLibrary::open(const std::string& name, std::string* why) {
    std::string error;
    std::vector<std::string> searched;
    void* handle = nullptr;
    if (name.empty()) {
        error = "kein Name";
    } else if (name.find('/') == std::string::npos) {
        handle = openPlainName(name, error, searched);
    } else {
        handle = openAsItStands(name, error);
    }
    if (handle == nullptr) {
        if (why) {
            *why = searched.empty()
                       ? error
                       : "gesucht in " + joined(searched) + " (und im Cache des Laders); " + error;
        }
        return nullptr;
    }
    return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
}

DynamicLibrary::~DynamicLibrary() { dlclose(handle_); }

void* DynamicLibrary::resolve(const char* name) const { return dlsym(handle_, name); }

}  // namespace vk::os
