#include "core/font_config.h"

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>

#include "core/rasterize.h"

namespace velmora {

namespace {

constexpr std::string_view kProgramDirectory = "velmora-discrete-math";

// The families a figure names and the face each resolves to. Any other
// family falls through to DejaVu Sans, appended last to every pattern.
constexpr std::pair<std::string_view, std::string_view> kFamilyTable[] = {
    {"sans-serif", "DejaVu Sans"},        {"system-ui", "DejaVu Sans"},
    {"serif", "DejaVu Sans"},             {"monospace", "DejaVu Sans Mono"},
    {"ui-monospace", "DejaVu Sans Mono"}, {"Menlo", "DejaVu Sans Mono"},
    {"Consolas", "DejaVu Sans Mono"},
};

// The embedded faces a figure uses: the sans, its bold and the mono.
constexpr std::string_view kFigureFaces[] = {"sans", "bold", "mono"};

bool usable_private_directory(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
    if ((info.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
    return true;
}

// Creates every missing component of `path` (private), then checks the last.
bool make_private_directories(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return usable_private_directory(path);
}

std::optional<std::string> absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::string(value);
}

bool same_bytes(const std::string& path, Bytes bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool same = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<size_t>(info.st_size) == bytes.size();
    std::vector<unsigned char> buffer(1 << 16);
    size_t offset = 0;
    while (same && offset < bytes.size()) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got <= 0 || offset + static_cast<size_t>(got) > bytes.size()) {
            same = false;
            break;
        }
        same = std::equal(buffer.begin(), buffer.begin() + got, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        offset += static_cast<size_t>(got);
    }
    close(fd);
    return same && offset == bytes.size();
}

bool write_all(int fd, Bytes bytes) {
    size_t offset = 0;
    while (offset < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + offset, bytes.size() - offset);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        offset += static_cast<size_t>(wrote);
    }
    return true;
}

struct FigureFonts {
    FcConfig* config = nullptr;
    bool complete = false;
};

FigureFonts make_figure_fonts() {
    FigureFonts fonts;
    // No FcInit: the system configuration is never loaded, so no system
    // font can stand in for ours.
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) return fonts;
    const std::string rules = figure_fontconfig_text();
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcFalse);
    FcConfigSetRescanInterval(config, 0);
    size_t added = 0;
    if (const std::optional<std::string> directory = figure_font_directory()) {
        for (const EmbeddedFont& font : embedded_fonts()) {
            bool wanted = false;
            for (const std::string_view face : kFigureFaces) wanted = wanted || font.family == face;
            if (!wanted) continue;
            const std::string path = *directory + "/" + std::string(font.file_name);
            if (put_font_file(*directory, font.file_name, font.data) &&
                FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())))
                ++added;
        }
    }
    FcConfigSetCurrent(config);  // takes its own reference
    fonts.config = config;
    fonts.complete = added == std::size(kFigureFaces);
    return fonts;
}

const FigureFonts& figure_fonts() {
    // Built once and kept for the life of the process: every later figure
    // reads the same configuration.
    static const FigureFonts fonts = make_figure_fonts();
    return fonts;
}

std::string trim_blanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::string figure_fontconfig_text() {
    std::string text = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
    for (const auto& [family, face] : kFamilyTable) {
        text += "  <match target=\"pattern\">\n";
        text += "    <test name=\"family\" qual=\"any\"><string>" + std::string(family) + "</string></test>\n";
        text += "    <edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>" + std::string(face) +
                "</string></edit>\n";
        text += "  </match>\n";
    }
    text += "  <match target=\"pattern\">\n";
    text += "    <edit name=\"family\" mode=\"append_last\" binding=\"strong\"><string>DejaVu Sans</string></edit>\n";
    text += "  </match>\n</fontconfig>\n";
    return text;
}

std::optional<std::string> figure_font_directory() {
    std::optional<std::string> base = absolute_env("XDG_CACHE_HOME");
    if (!base) {
        if (const std::optional<std::string> home = absolute_env("HOME")) base = *home + "/.cache";
    }
    if (base) {
        const std::string path = *base + "/" + std::string(kProgramDirectory) + "/fonts";
        if (make_private_directories(path)) return path;
    }
    const std::string temp = absolute_env("TMPDIR").value_or("/tmp");
    std::string pattern = temp + "/velmora-fonts-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    return pattern;
}

bool put_font_file(const std::string& directory, std::string_view name, Bytes bytes) {
    const std::string path = directory + "/" + std::string(name);
    if (same_bytes(path, bytes)) return true;
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    const bool written = write_all(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool install_figure_fonts() {
    return figure_fonts().complete;
}

std::string figure_font_for(std::string_view family, int css_weight) {
    install_figure_fonts();
    FcConfig* config = figure_fonts().config;
    if (config == nullptr) return std::string();
    FcPattern* pattern = FcPatternCreate();
    size_t start = 0;
    while (start <= family.size()) {
        const size_t comma = std::min(family.find(',', start), family.size());
        const std::string name = trim_blanks(family.substr(start, comma - start));
        if (!name.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        start = comma + 1;
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(css_weight));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string name;
    FcChar8* full = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FULLNAME, 0, &full) == FcResultMatch)
        name = reinterpret_cast<const char*>(full);
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return name;
}

}  // namespace velmora

#if defined(__SANITIZE_ADDRESS__)
// fontconfig stores the pieces of its patterns as encoded offsets, which the
// leak checker cannot follow, so the caches of our one configuration (and
// of the font maps librsvg keeps per thread) read as leaks. Only fontconfig's
// own allocations are excused.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
