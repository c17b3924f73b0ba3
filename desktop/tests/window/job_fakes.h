// Stand-ins for the job threads and the GPU: threads that run only when a
// test says so (in the order it chooses), figures whose images tell the
// theme they were drawn for, and a texture store that counts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/jobs.h"
#include "window/app.h"
#include "window/textures.h"

namespace velmora::test {

class ManualThreads {
public:
    bool refuse = false;  // act as if the system could start no thread

    std::function<bool(std::function<void()>)> starter() {
        return [this](std::function<void()> body) {
            if (refuse) return false;
            bodies_.push_back(std::move(body));
            return true;
        };
    }
    size_t started() const { return bodies_.size(); }
    // Runs the i-th thread started (each at most once).
    void run(size_t i) {
        std::function<void()> body = std::move(bodies_.at(i));
        bodies_.at(i) = nullptr;
        if (body) body();
    }

private:
    std::vector<std::function<void()>> bodies_;
};

// A one-pixel image: white for the light theme, black for the dark one.
inline std::shared_ptr<const FigureImage> theme_image(bool dark) {
    const uint8_t v = dark ? 0 : 255;
    return std::make_shared<const FigureImage>(FigureImage{1, 1, {v, v, v, 255}});
}

inline bool drawn_dark(const RenderedFigure& figure) {
    return figure.image != nullptr && figure.image->rgba.at(0) == 0;
}

// Figures named by their SVG: "fail" draws no image, "throw" throws.
inline std::vector<RenderedFigure> theme_figures(std::vector<std::string> svgs, bool dark) {
    std::vector<RenderedFigure> figures;
    for (std::string& svg : svgs) {
        RenderedFigure figure;
        figure.slug = "fig-" + std::to_string(figures.size());
        figure.title = "Figure " + std::to_string(figures.size());
        figure.image = svg == "fail" ? nullptr : theme_image(dark);
        figure.svg = std::move(svg);
        figures.push_back(std::move(figure));
    }
    return figures;
}

inline std::shared_ptr<const FigureImage> theme_rasterize(const std::string& svg, bool dark, float) {
    if (svg == "throw") throw std::runtime_error("rasteriser stopped");
    if (svg == "fail") return nullptr;
    return theme_image(dark);
}

// A job that solves at once with two figures drawn for its theme; the
// message names the form's key so tests see whose answer arrived.
inline ComputedJob quick_compute(const ModelEntry&, const CapabilityForm& form, bool dark, float) {
    ComputedJob job;
    job.result.code = "SOLVED";
    job.result.solved = true;
    job.result.message = "answer for " + form.key;
    job.result.request_text = "{\"key\":\"" + form.key + "\"}";
    job.figures = theme_figures({"a", "b"}, dark);
    return job;
}

inline AppShell manual_shell(ManualThreads& threads, std::shared_ptr<TextureBackend> textures = nullptr) {
    AppShell shell;
    shell.warm_up = false;
    shell.textures = std::move(textures);
    shell.services.compute = quick_compute;
    shell.services.rasterize = theme_rasterize;
    shell.services.start_thread = threads.starter();
    return shell;
}

class CountingTextures final : public TextureBackend {
public:
    ImTextureID upload(const FigureImage&) override {
        ++uploads;
        const uintptr_t id = ++next_;
        live.insert(id);
        return reinterpret_cast<ImTextureID>(id);
    }
    void release(ImTextureID texture) override {
        ++releases;
        live.erase(reinterpret_cast<uintptr_t>(texture));
    }
    int uploads = 0;
    int releases = 0;
    std::set<uintptr_t> live;

private:
    uintptr_t next_ = 0;
};

// A shell that runs the real engine on threads the test starts by hand,
// with textures counted rather than uploaded.
inline AppShell real_engine_shell(ManualThreads& threads) {
    AppShell shell;
    shell.warm_up = false;
    shell.textures = std::make_shared<CountingTextures>();
    shell.services.start_thread = threads.starter();
    return shell;
}

}  // namespace velmora::test
