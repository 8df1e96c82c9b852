#include "platform/os/DynamicLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <vector>

namespace vk::os {

namespace {

void* openAsItStands(const std::string& name) {
    return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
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

// A plain name must never come from the current folder. The loader itself
// never looks there, except through a relative folder in its search path (an
// empty or "." entry in LD_LIBRARY_PATH, or a relative run path entry); its
// search cannot be changed at run time, so in that case the absolute folders
// are tried here one by one, in the loader's order.
void* openPlainName(const std::string& name) {
    const std::vector<std::string> folders = searchFolders();
    bool relative = false;
    for (const std::string& folder : folders) relative = relative || !folder.starts_with('/');
    if (!relative) return openAsItStands(name);

    for (const std::string& folder : folders) {
        if (!folder.starts_with('/')) continue;
        std::string path = folder;
        if (!path.ends_with('/')) path += '/';
        path += name;
        // Like the loader, a file that does not load (e.g. another
        // architecture) does not end the search.
        if (void* handle = openAsItStands(path)) return handle;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<DynamicLibrary> DynamicLibrary::open(const std::string& name) {
    if (name.empty()) return nullptr;
    void* handle = name.find('/') == std::string::npos ? openPlainName(name) : openAsItStands(name);
    if (handle == nullptr) return nullptr;
    return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
}

DynamicLibrary::~DynamicLibrary() { dlclose(handle_); }

void* DynamicLibrary::resolve(const char* name) const { return dlsym(handle_, name); }

}  // namespace vk::os
