// Background work of the window. Everything slow runs on a thread of its
// own and reports back in one way: a JobMessage on the job channel, then
// a repaint request that wakes the window's event loop.
//
//   compute job     run_request, sent at once; for a solved answer then its
//                   figures, sent as a second message when drawn
//   figure redraw   the shown figures rasterised again for another theme
//   warm-up         the model and the question reader's index, built early
//
// Nothing is cancelled: the window numbers its jobs and drops every message
// whose number is no longer the newest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/compute.h"
#include "core/data.h"
#include "core/form.h"
#include "core/readback.h"

namespace velmora {

// Every background thread gets this stack: deep recursion in the engine
// (nested expressions, long graph searches) needs more than the default.
inline constexpr size_t job_stack_bytes = size_t{64} << 20;

// Figures are rasterised at two pixels per SVG unit for the window.
inline constexpr float window_figure_scale = 2.0f;

// The message of a compute job whose thread the system refused to start.
inline constexpr std::string_view not_started_message = "This computation could not be started. Try again.";

// A compute job's answer: its result, the figures of a solved result drawn
// for the theme `dark`, and the job's number. With `figures_follow` the
// figures are still being drawn and come in a FiguresDrawn of the same job.
struct Computed {
    ComputeResult result;
    std::vector<RenderedFigure> figures;
    uint64_t job = 0;
    bool dark = false;
    bool figures_follow = false;
};

// The figures of an answer sent before them, drawn for the theme `dark`.
struct FiguresDrawn {
    std::vector<RenderedFigure> figures;
    uint64_t job = 0;
    bool dark = false;
};

// The shown figures drawn again for the theme `dark`; `job` is the job
// number that was current when the redraw started.
struct Rerendered {
    std::vector<RenderedFigure> figures;
    uint64_t job = 0;
    bool dark = false;
};

using JobMessage = std::variant<Computed, Rerendered, FiguresDrawn>;

// The unbounded channel from any number of threads to the window's thread.
// A send never blocks; it fails (and drops the message) only once the
// receiving end is gone.
struct JobChannelState;
struct JobChannelEnds;
JobChannelEnds make_job_channel();

class JobSender {
public:
    JobSender() = default;
    bool send(JobMessage message) const;

private:
    friend JobChannelEnds make_job_channel();
    std::shared_ptr<JobChannelState> state_;
};

class JobReceiver {
public:
    JobReceiver() = default;
    JobReceiver(JobReceiver&&) noexcept = default;
    JobReceiver& operator=(JobReceiver&& other) noexcept;
    JobReceiver(const JobReceiver&) = delete;
    JobReceiver& operator=(const JobReceiver&) = delete;
    ~JobReceiver();

    // The oldest waiting message, without waiting; none when the channel is empty.
    std::optional<JobMessage> try_receive();

private:
    friend JobChannelEnds make_job_channel();
    void close();
    std::shared_ptr<JobChannelState> state_;
};

struct JobChannelEnds {
    JobSender sender;
    JobReceiver receiver;
};

// The repaint request a job makes after its send. The window installs a
// wake function (posting an empty event to the event loop) and disables it,
// under the same lock, before the toolkit shuts down, so a late job never
// touches a toolkit that is gone.
class RepaintWaker {
public:
    explicit RepaintWaker(std::function<void()> wake = {});
    void request() const;
    void disable();

private:
    mutable std::mutex lock_;
    std::function<void()> wake_;
};

// Starts `body` on a detached thread with a job_stack_bytes stack. An
// exception out of the body ends the thread quietly. False when the thread
// could not be started; the body is then dropped without running.
bool start_detached_thread(std::function<void()> body);

// The work the job threads do, replaceable so tests can hold a job back,
// choose its figures or refuse to start threads.
struct JobServices {
    // A form's result and its figures (compute_answer: the result alone,
    // with figures_follow set when the figures are to be drawn next).
    std::function<ComputedJob(const ModelEntry&, const CapabilityForm&, bool dark, float scale)> compute;
    // The figures of the solved request `request_text` whose answer said
    // figures_follow (compute_figures), on the thread that computed it.
    std::function<std::vector<RenderedFigure>(const ModelEntry&, const std::string& request_text, bool dark,
                                              float scale)>
        figures;
    // One figure's SVG drawn for a theme; none when it cannot be drawn.
    std::function<std::shared_ptr<const FigureImage>(const std::string& svg, bool dark, float scale)> rasterize;
    // Starts a detached background thread (start_detached_thread).
    std::function<bool(std::function<void()>)> start_thread;
};
JobServices default_job_services();

// What a compute job thread owns: its own copy of the form as the user left
// it, shared handles for the rest.
struct ComputeJob {
    JobSender sender;
    CapabilityForm form;
    const ModelEntry* entry = nullptr;
    std::shared_ptr<RepaintWaker> waker;
    uint64_t job = 0;
    bool dark = false;
};

// What a figure redraw owns: copies of the figures (texts copied, images shared).
struct RerenderJob {
    JobSender sender;
    std::vector<RenderedFigure> figures;
    std::shared_ptr<RepaintWaker> waker;
    uint64_t job = 0;
    bool dark = false;
};

// The body of a compute job thread: one Computed, then the repaint request;
// when the answer says figures_follow, then its figures (none when drawing
// them stops unexpectedly) in one FiguresDrawn and a second repaint request.
// An unexpected stop in the answer gives stopped_result() without figures.
void compute_job_thread(ComputeJob job, const JobServices& services);

// The body of a figure redraw: every figure rasterised again for the job's
// theme (a figure that fails, or whose drawing throws, is left without an
// image), one Rerendered, then the repaint request.
void rerender_figures_thread(RerenderJob job, const JobServices& services);

// INTERNAL_ERROR with not_started_message, nothing else.
ComputeResult not_started_result();

}  // namespace velmora
