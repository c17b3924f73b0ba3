#include "core/jobs.h"

#include <exception>
#include <utility>

#include <pthread.h>

#include "core/rasterize.h"

namespace velmora {

struct JobChannelState {
    std::mutex lock;
    std::deque<JobMessage> waiting;
    bool receiver_alive = true;
};

bool JobSender::send(JobMessage message) const {
    if (!state_) return false;
    const std::lock_guard<std::mutex> guard(state_->lock);
    if (!state_->receiver_alive) return false;
    state_->waiting.push_back(std::move(message));
    return true;
}

JobReceiver& JobReceiver::operator=(JobReceiver&& other) noexcept {
    if (this != &other) {
        close();
        state_ = std::move(other.state_);
    }
    return *this;
}

JobReceiver::~JobReceiver() { close(); }

// Marks the channel closed and frees what is still waiting, so the images of
// unread answers go with the window.
void JobReceiver::close() {
    if (!state_) return;
    std::deque<JobMessage> unread;
    {
        const std::lock_guard<std::mutex> guard(state_->lock);
        state_->receiver_alive = false;
        unread.swap(state_->waiting);
    }
    state_.reset();
}

std::optional<JobMessage> JobReceiver::try_receive() {
    if (!state_) return std::nullopt;
    const std::lock_guard<std::mutex> guard(state_->lock);
    if (state_->waiting.empty()) return std::nullopt;
    JobMessage message = std::move(state_->waiting.front());
    state_->waiting.pop_front();
    return message;
}

JobChannelEnds make_job_channel() {
    JobChannelEnds ends;
    auto state = std::make_shared<JobChannelState>();
    ends.sender.state_ = state;
    ends.receiver.state_ = std::move(state);
    return ends;
}

RepaintWaker::RepaintWaker(std::function<void()> wake) : wake_(std::move(wake)) {}

void RepaintWaker::request() const {
    const std::lock_guard<std::mutex> guard(lock_);
    if (wake_) wake_();
}

void RepaintWaker::disable() {
    const std::lock_guard<std::mutex> guard(lock_);
    wake_ = nullptr;
}

namespace {

void* run_detached(void* raw) {
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(raw));
    try {
        (*body)();
    } catch (...) {
        // The thread ends; whoever waits for its message keeps what it had.
    }
    return nullptr;
}

}  // namespace

bool start_detached_thread(std::function<void()> body) {
    std::unique_ptr<std::function<void()>> owned;
    try {
        owned = std::make_unique<std::function<void()>>(std::move(body));
    } catch (...) {
        return false;
    }
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    bool ok = pthread_attr_setstacksize(&attr, job_stack_bytes) == 0 &&
              pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0;
    pthread_t thread;
    if (ok) ok = pthread_create(&thread, &attr, run_detached, owned.get()) == 0;
    pthread_attr_destroy(&attr);
    if (ok) owned.release();  // the thread owns it now
    return ok;
}

namespace {

std::shared_ptr<const FigureImage> rasterize_shared(const std::string& svg, bool dark, float scale) {
    std::optional<FigureImage> image = rasterize_figure(svg, dark, scale);
    if (!image) return nullptr;
    return std::make_shared<const FigureImage>(std::move(*image));
}

}  // namespace

JobServices default_job_services() {
    JobServices services;
    services.compute = [](const ModelEntry& entry, const CapabilityForm& form, bool, float) {
        return compute_answer(entry, form);
    };
    services.figures = compute_figures;
    services.rasterize = rasterize_shared;
    services.start_thread = start_detached_thread;
    return services;
}

ComputeResult not_started_result() {
    ComputeResult result;
    result.code = "INTERNAL_ERROR";
    result.message = std::string(not_started_message);
    return result;
}

void compute_job_thread(ComputeJob job, const JobServices& services) {
    ComputedJob done;
    try {
        done = services.compute(*job.entry, job.form, job.dark, window_figure_scale);
    } catch (...) {
        done = ComputedJob{stopped_result(), {}};
    }
    const bool figures_follow = done.figures_follow && done.result.solved && services.figures;
    // The figures are of the answer's request; the answer itself goes first.
    std::string request_text;
    if (figures_follow) {
        try {
            request_text = done.result.request_text;
        } catch (...) {
            request_text.clear();
        }
    }
    try {
        job.sender.send(Computed{std::move(done.result), std::move(done.figures), job.job, job.dark, figures_follow});
    } catch (...) {
        // Out of memory while queueing: the answer is lost, the page stays busy
        // until the next one, as for a job that never answers.
    }
    if (job.waker) job.waker->request();
    if (!figures_follow) return;

    std::vector<RenderedFigure> figures;
    try {
        figures = services.figures(*job.entry, request_text, job.dark, window_figure_scale);
    } catch (...) {
        figures.clear();
    }
    try {
        job.sender.send(FiguresDrawn{std::move(figures), job.job, job.dark});
    } catch (...) {
    }
    if (job.waker) job.waker->request();
}

void rerender_figures_thread(RerenderJob job, const JobServices& services) {
    for (RenderedFigure& figure : job.figures) {
        std::shared_ptr<const FigureImage> image;
        try {
            image = services.rasterize(figure.svg, job.dark, window_figure_scale);
        } catch (...) {
            image = nullptr;
        }
        figure.image = std::move(image);
    }
    try {
        job.sender.send(Rerendered{std::move(job.figures), job.job, job.dark});
    } catch (...) {
    }
    if (job.waker) job.waker->request();
}

}  // namespace velmora
