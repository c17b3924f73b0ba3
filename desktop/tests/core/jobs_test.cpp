/*
 * Runs the background-job code against real channels and wakers, with the computing and drawing
 * services swapped for lambdas that log or fail on purpose. A job carries a copy of the channel's
 * sender; the job function calls a service, sends the outcome as a message and then requests a
 * wake, and the test reads the message back with try_receive. The compute and redraw tests call
 * the job functions directly on the test's own thread, so plain counters and vectors can record
 * the order of events without locks. Only the detached-thread test starts real threads, and it
 * synchronizes with them explicitly.
 */
#include "core/jobs.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>
#include <pthread.h>

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

TEST(JobChannel, DeliversInOrderAndRefusesOnceTheReceiverIsGone) {
    JobChannelEnds channel = make_job_channel();
    for (uint64_t job = 1; job <= 3; ++job) EXPECT_TRUE(channel.sender.send(Computed{{}, {}, job, false}));
    EXPECT_TRUE(channel.sender.send(Rerendered{{}, 9, true}));
    // std::get throws when the message holds another type, so each read checks the kind of message
    // as well as its place in the order.
    for (uint64_t job = 1; job <= 3; ++job) {
        std::optional<JobMessage> message = channel.receiver.try_receive();
        ASSERT_TRUE(message);
        EXPECT_EQ(std::get<Computed>(*message).job, job);
    }
    EXPECT_EQ(std::get<Rerendered>(*channel.receiver.try_receive()).job, 9u);
    EXPECT_FALSE(channel.receiver.try_receive());

    // Copied while the receiver still exists, so the refusal below shows that a copy follows the
    // channel's later state. Moving the receiver into the inner block destroys it at the closing
    // brace, and that closes the channel.
    const JobSender copy = channel.sender;
    { JobReceiver gone = std::move(channel.receiver); }
    EXPECT_FALSE(copy.send(Computed{}));
    EXPECT_FALSE(JobSender().send(Computed{})) << "a sender of no channel";
}

TEST(JobChannel, UnreadImagesAreFreedWithTheReceiver) {
    auto image = std::make_shared<const FigureImage>(FigureImage{1, 1, {0, 0, 0, 0}});
    JobChannelEnds channel = make_job_channel();
    channel.sender.send(Rerendered{{RenderedFigure{"s", "t", "c", "<svg/>", image}}, 1, false});
    // The two owners are the local pointer and the unread message. The temporaries that built the
    // message are gone by the end of the send statement, so a higher count would mean a stray
    // copy.
    EXPECT_EQ(image.use_count(), 2);
    { JobReceiver gone = std::move(channel.receiver); }
    EXPECT_EQ(image.use_count(), 1);
}

TEST(RepaintWaker, CallsUntilDisabled) {
    int calls = 0;
    RepaintWaker waker([&] { ++calls; });
    waker.request();
    waker.request();
    waker.disable();
    waker.request();
    // Two requests before disable and one after it: 2 means that each early request called through
    // at once and the late one did nothing.
    EXPECT_EQ(calls, 2);
    RepaintWaker none;
    none.request();  // no wake function: nothing
}

TEST(DetachedThread, RunsWithTheLargeStackAndSwallowsExceptions) {
    std::mutex lock;
    std::condition_variable done;
    size_t stack = 0;
    bool ran = false;
    ASSERT_TRUE(start_detached_thread([&] {
        pthread_attr_t attr;
        // Asks the running thread for its actual attributes, so the size is the one in effect and
        // not merely the one requested. The attribute object must be destroyed afterwards, since
        // the call may allocate memory for it.
        pthread_getattr_np(pthread_self(), &attr);
        size_t size = 0;
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
        const std::lock_guard<std::mutex> guard(lock);
        stack = size;
        ran = true;
        // Notified with the lock still held, so the test cannot see ran, return and destroy the
        // condition variable before this call is made.
        done.notify_all();
    }));
    std::unique_lock<std::mutex> guard(lock);
    // The predicate covers a thread that finishes before the wait begins: its notification is
    // lost, but ran is already true.
    ASSERT_TRUE(done.wait_for(guard, std::chrono::seconds(20), [&] { return ran; }));
    EXPECT_GE(stack, job_stack_bytes);
    guard.unlock();

    // Atomic because the loop below polls it without a lock.
    std::atomic<bool> after{false};
    // An exception that leaves a thread's function ends the whole process through std::terminate,
    // so the starter has to catch it inside the thread.
    ASSERT_TRUE(start_detached_thread([] { throw std::runtime_error("stop"); }));
    ASSERT_TRUE(start_detached_thread([&] { after = true; }));
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!after && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(after) << "the process lives on after a thread's exception";
}

// Builds a job on the channel with a fixed form. The entry is static because the job keeps its
// address, which must stay valid after this function returns. The sender is copied, so one channel
// can serve several jobs.
ComputeJob job_for(JobChannelEnds& channel, std::shared_ptr<RepaintWaker> waker, uint64_t number, bool dark) {
    static const ModelEntry entry{"discrete_math", nullptr, ""};
    CapabilityForm form;
    form.key = "mobius";
    return ComputeJob{channel.sender, form, &entry, std::move(waker), number, dark};
}

TEST(ComputeJobThread, SendsOneComputedThenWakes) {
    JobChannelEnds channel = make_job_channel();
    std::vector<std::string> events;
    auto waker = std::make_shared<RepaintWaker>([&] { events.push_back("wake"); });
    JobServices services = default_job_services();
    // The job from job_for names no scale, so the 2.0 expected here comes from the code under
    // test.
    services.compute = [&](const ModelEntry&, const CapabilityForm& form, bool dark, float scale) {
        events.push_back("compute " + form.key);
        EXPECT_TRUE(dark);
        EXPECT_EQ(scale, 2.0f);
        ComputedJob job;
        job.result.code = "SOLVED";
        job.result.solved = true;
        return job;
    };
    compute_job_thread(job_for(channel, waker, 7, true), services);
    // Comparing the whole list pins the count as well as the order: one computation, then one
    // wake.
    EXPECT_EQ(events, (std::vector<std::string>{"compute mobius", "wake"}));
    const Computed computed = std::get<Computed>(*channel.receiver.try_receive());
    EXPECT_EQ(computed.job, 7u);
    EXPECT_TRUE(computed.dark);
    EXPECT_EQ(computed.result.code, "SOLVED");
    EXPECT_FALSE(channel.receiver.try_receive());
}

// The answer goes out (and wakes the window) before the figures are drawn;
// the figures follow in a message of their own. Rows: what the figures
// service does, and what the second message then holds.
TEST(ComputeJobThread, SendsTheAnswerBeforeDrawingItsFigures) {
    struct Row {
        const char* name;
        bool throws;
        size_t figures;
    };
    // In the second row the service throws, and the second message is still expected, with 0
    // figures, so a window waiting for figures always hears back.
    for (const Row& row : {Row{"drawn", false, 2}, Row{"drawing stops", true, 0}}) {
        SCOPED_TRACE(row.name);
        JobChannelEnds channel = make_job_channel();
        std::vector<std::string> events;
        auto waker = std::make_shared<RepaintWaker>([&] { events.push_back("wake"); });
        JobServices services = default_job_services();
        services.compute = [&](const ModelEntry&, const CapabilityForm&, bool, float) {
            events.push_back("compute");
            ComputedJob job;
            job.result.code = "SOLVED";
            job.result.solved = true;
            job.result.request_text = R"({"key":"mobius"})";
            job.figures_follow = true;
            return job;
        };
        services.figures = [&](const ModelEntry&, const std::string& request, bool dark, float scale) {
            // The answer is already waiting for the window.
            const std::optional<JobMessage> answer = channel.receiver.try_receive();
            EXPECT_TRUE(answer && std::holds_alternative<Computed>(*answer));
            // A plain if guards the access because EXPECT_TRUE does not stop on failure, and
            // ASSERT macros cannot be used in a lambda that returns a value.
            if (answer && std::holds_alternative<Computed>(*answer)) {
                const Computed& computed = std::get<Computed>(*answer);
                EXPECT_TRUE(computed.figures_follow);
                EXPECT_TRUE(computed.figures.empty());
                EXPECT_EQ(computed.result.request_text, R"({"key":"mobius"})");
            }
            events.push_back("figures " + request);
            EXPECT_TRUE(dark);
            EXPECT_EQ(scale, 2.0f);
            if (row.throws) throw std::bad_alloc();
            return std::vector<RenderedFigure>(2);
        };
        compute_job_thread(job_for(channel, waker, 7, true), services);
        // The text after "figures " is the answer's request_text unchanged, which shows what the
        // drawing service is given. Each of the two messages has its own wake.
        EXPECT_EQ(events, (std::vector<std::string>{"compute", "wake", R"(figures {"key":"mobius"})", "wake"}));
        // The figures service above already took the answer out of the channel, so the next
        // message is the one with the drawings.
        const FiguresDrawn drawn = std::get<FiguresDrawn>(*channel.receiver.try_receive());
        EXPECT_EQ(drawn.job, 7u);
        EXPECT_TRUE(drawn.dark);
        EXPECT_EQ(drawn.figures.size(), row.figures);
        EXPECT_FALSE(channel.receiver.try_receive());
    }
}

// An answer that is not solved, or says no figures follow, is the only message.
TEST(ComputeJobThread, NoFiguresMessageWithoutFiguresToDraw) {
    // Each pass breaks just one of the two conditions: false gives an unsolved answer that claims
    // figures, true a solved answer that claims none.
    for (const bool solved : {false, true}) {
        JobChannelEnds channel = make_job_channel();
        JobServices services = default_job_services();
        services.compute = [solved](const ModelEntry&, const CapabilityForm&, bool, float) {
            ComputedJob job;
            job.result.solved = solved;
            job.figures_follow = !solved;  // a failed answer has no figures, whatever it says
            return job;
        };
        int drawn = 0;
        services.figures = [&](const ModelEntry&, const std::string&, bool, float) {
            ++drawn;
            return std::vector<RenderedFigure>{};
        };
        // A null waker is allowed: the job then sends without waking.
        compute_job_thread(job_for(channel, nullptr, 1, false), services);
        // In the unsolved pass the service set this flag to true, so the job has to clear it
        // before sending; otherwise the receiver would wait for figures that never come.
        EXPECT_FALSE(std::get<Computed>(*channel.receiver.try_receive()).figures_follow);
        EXPECT_FALSE(channel.receiver.try_receive());
        EXPECT_EQ(drawn, 0);
    }
}

TEST(ComputeJobThread, AnUnexpectedStopIsTheStoppedResult) {
    JobChannelEnds channel = make_job_channel();
    int wakes = 0;
    auto waker = std::make_shared<RepaintWaker>([&] { ++wakes; });
    JobServices services = default_job_services();
    // The return type is spelled out because a body that only throws would be deduced as void and
    // would not fit the service's signature.
    services.compute = [](const ModelEntry&, const CapabilityForm&, bool, float) -> ComputedJob {
        throw std::bad_alloc();
    };
    compute_job_thread(job_for(channel, waker, 3, false), services);
    const Computed computed = std::get<Computed>(*channel.receiver.try_receive());
    EXPECT_EQ(computed.result.code, "INTERNAL_ERROR");
    EXPECT_EQ(computed.result.message, "This computation stopped unexpectedly. Try other inputs.");
    EXPECT_TRUE(computed.figures.empty());
    EXPECT_EQ(wakes, 1);

    // With the window gone the send fails silently and the wake still comes.
    { JobReceiver gone = std::move(channel.receiver); }
    compute_job_thread(job_for(channel, waker, 4, false), services);
    EXPECT_EQ(wakes, 2);
}

TEST(RerenderThread, KeepsTextsAndOrderAndDropsFailedImages) {
    JobChannelEnds channel = make_job_channel();
    auto old_image = std::make_shared<const FigureImage>(FigureImage{1, 1, {1, 2, 3, 4}});
    std::vector<RenderedFigure> figures;
    // The svg text doubles as the slug and as the switch that tells the rasterizer below whether
    // to succeed, return null or throw.
    for (const char* svg : {"ok", "fail", "throw"}) figures.push_back(RenderedFigure{svg, "T", "C", svg, old_image});
    JobServices services = default_job_services();
    services.rasterize = [](const std::string& svg, bool dark, float) -> std::shared_ptr<const FigureImage> {
        if (svg == "throw") throw std::runtime_error("bad svg");
        if (svg == "fail") return nullptr;
        // Two pixels by one at four bytes each make the 8 bytes. The width of 2 tells the new
        // image from the old one, which is 1 wide.
        return std::make_shared<const FigureImage>(FigureImage{2, 1, std::vector<uint8_t>(8, dark ? 0 : 9)});
    };
    rerender_figures_thread(RerenderJob{channel.sender, figures, nullptr, 5, true}, services);
    const Rerendered redrawn = std::get<Rerendered>(*channel.receiver.try_receive());
    EXPECT_EQ(redrawn.job, 5u);
    EXPECT_TRUE(redrawn.dark);
    ASSERT_EQ(redrawn.figures.size(), 3u);
    EXPECT_EQ(redrawn.figures[0].slug, "ok");
    ASSERT_NE(redrawn.figures[0].image, nullptr);
    EXPECT_EQ(redrawn.figures[0].image->width, 2u);
    // A failed redraw leaves no image instead of the old one, whether the rasterizer returned null
    // or threw; the figure keeps its place and its texts.
    EXPECT_EQ(redrawn.figures[1].image, nullptr);
    EXPECT_EQ(redrawn.figures[2].image, nullptr);
    EXPECT_EQ(redrawn.figures[2].caption, "C");
    // One owner is old_image itself and three are the entries of figures. The job's own copies
    // must be gone, and the message must not carry the old image.
    EXPECT_EQ(old_image.use_count(), 1 + 3) << "only the test's copies still hold the old image";
}

TEST(NotStartedResult, IsAnInternalErrorThatSaysSo) {
    const ComputeResult result = not_started_result();
    EXPECT_EQ(result.code, "INTERNAL_ERROR");
    // The code is the same as for a computation that stopped midway, so only the message tells the
    // two cases apart.
    EXPECT_EQ(result.message, "This computation could not be started. Try again.");
    EXPECT_FALSE(result.solved);
    EXPECT_TRUE(result.rows.empty());
}

}  // namespace
}  // namespace velmora
