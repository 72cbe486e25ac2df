/*
 * Checks sequences, which place tweens, callbacks and pauses on one timeline and drive them as a
 * unit. The fixture owns a scene and takes the tween manager from it, so stepping scene frames is
 * what moves the tweens. Completions write names to a shared journal, which lets a test compare
 * the order of events as well as the values. Most tests build a sequence, run part of its time,
 * check, and then run on past the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenManager.h"

using namespace tf;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class Sequencing : public ::testing::Test {
  protected:
    void Run(float seconds) {
        // Rounded, not cut off: 0.25 / kDt may come out just under 15, and truncating would lose a
        // frame.
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i)
            scene.Frame(kDt);
    }
    /// A linear tween of `v` to `end`, writing its name to the journal when it completes.
    Tween& Linear(float& v, float end, float duration, std::string name) {
        // The lambdas hold v by reference, so the variable must outlive the tween or the tween
        // must end first. The name is copied into the callback. Linear easing makes the value at
        // any moment simple to work out: half the time is half the way.
        return tweens
            .To<float>(
                &v, nullptr, [&v] { return v; }, [&v](const float& x) { v = x; }, end, duration)
            .SetEase(Ease::Linear)
            .OnComplete([this, name] { journal.push_back(name); });
    }

    Scene scene;
    TweenManager& tweens = scene.System<TweenManager>();
    std::vector<std::string> journal;
};

}  // namespace

TEST_F(Sequencing, JoinedTweenRunsAlongsideThePreviousOneAndTheSequenceCompletesOnce) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    Sequence& seq = tweens.CreateSequence();
    seq.Append(Linear(x, 1.0f, 0.5f, "x"))
        .Join(Linear(y, 2.0f, 0.5f, "y"))
        .Append(Linear(z, 3.0f, 0.5f, "z"))
        .AppendCallback([this] { journal.push_back("callback"); })
        .OnComplete([this] { journal.push_back("sequence"); });
    // x and y share 0 to 0.5 and z takes 0.5 to 1.0, so the total is 1.0 and not the 1.5 of three
    // tweens in a row.
    EXPECT_FLOAT_EQ(seq.duration(), 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 1) << "members are driven by the sequence, not on their own";

    Run(0.25f);
    EXPECT_NEAR(x, 0.5f, 1e-3f);
    EXPECT_NEAR(y, 1.0f, 1e-3f);
    EXPECT_EQ(z, 0.0f);
    z = 1.0f;  // the third member has not begun: it starts from whatever z is then
    Run(0.25f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    // Members that end at the same moment complete in the order they were added.
    EXPECT_EQ(journal, (std::vector<std::string>{"x", "y"}));
    Run(0.25f);
    // Half-way from the 1 written above to 3; a start value read when the sequence was built would
    // give 1.5.
    EXPECT_NEAR(z, 2.0f, 1e-3f);
    Run(0.25f);
    EXPECT_EQ(z, 3.0f);
    // The callback sits at the end of the timeline, after z, and the sequence's own completion
    // comes last.
    EXPECT_EQ(journal, (std::vector<std::string>{"x", "y", "z", "callback", "sequence"}));
    Run(1.0f);
    EXPECT_EQ(journal.size(), 5u) << "nothing fires twice";
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Sequencing, JoinedOutBounceTweensPopInTogether) {
    std::vector<GameObject*> rects;
    Sequence& seq = tweens.CreateSequence();
    for (int i = 0; i < 3; ++i) {
        GameObject& r = scene.CreateObject("rect" + std::to_string(i));
        r.transform().SetLocalScale(glm::vec3(0.0f));
        // The first Join has no earlier member to run alongside and starts at 0; the others then
        // share that start, so the total stays 0.3.
        seq.Join(DoScale(r.transform(), 1.0f, 0.3f).SetEase(Ease::OutBounce));
        rects.push_back(&r);
    }
    EXPECT_FLOAT_EQ(seq.duration(), 0.3f);
    // 9 of the 18 frames, so each rect is at the curve's half-way value.
    Run(0.15f);
    for (GameObject* r : rects)
        EXPECT_NEAR(r->transform().localScale().x, EaseValue(Ease::OutBounce, 0.5f), 1e-3f);
    Run(0.15f);
    for (GameObject* r : rects)
        EXPECT_EQ(r->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(Sequencing, LoopsReplayMembersFromTheirStartValues) {
    struct Case {
        const char* name;
        LoopType type;
        float atThreeQuarters;  // x one and a half members into the run
        float atEnd;
        int callbacks;  // callbacks fire on forward passes
    };
    // Both runs last two passes of 0.5 seconds. At 0.75 the restart is half-way up its second pass
    // and the yoyo half-way down, so both read 0.5; they differ in where they end and in the
    // callback, which the backward pass skips.
    const Case cases[] = {
        {"restart", LoopType::Restart, 0.5f, 1.0f, 2},
        {"yoyo", LoopType::Yoyo, 0.5f, 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by the cases, so entries of the last one must go before counting.
        journal.clear();
        float x = 0.0f;
        tweens.CreateSequence()
            .Append(Linear(x, 1.0f, 0.5f, "x"))
            .AppendCallback([this] { journal.push_back("callback"); })
            .SetLoops(2, c.type)
            .OnComplete([this] { journal.push_back("sequence"); });
        Run(0.75f);
        EXPECT_NEAR(x, c.atThreeQuarters, 1e-3f);
        // Reaches 1.25 seconds, past the end at 1.0, so a repeated completion would be counted
        // too.
        Run(0.5f);
        EXPECT_EQ(x, c.atEnd);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "callback"), c.callbacks);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "sequence"), 1);
    }
}

TEST_F(Sequencing, InsertIntervalAndMemberDelayPlaceThingsOnTheTimeline) {
    float a = 0.0f, b = 0.0f;
    Sequence& seq = tweens.CreateSequence();
    // The timeline: a from 0.5 to 1.0, the pause until 1.25, the callback there, b's delay until
    // 1.5, then b until 2.0. A member's delay counts towards the sequence's duration.
    seq.Insert(0.5f, Linear(a, 1.0f, 0.5f, "a"))
        .AppendInterval(0.25f)
        .AppendCallback([this] { journal.push_back("after interval"); })
        .Append(Linear(b, 1.0f, 0.5f, "b").SetDelay(0.25f));
    EXPECT_FLOAT_EQ(seq.duration(), 2.0f);
    Run(0.5f);
    EXPECT_EQ(a, 0.0f);
    Run(0.25f);
    EXPECT_NEAR(a, 0.5f, 1e-3f);
    // Now at 1.25, exactly where the callback stands.
    Run(0.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "after interval"}));
    Run(0.2f);
    EXPECT_EQ(b, 0.0f) << "still in b's delay";
    // Now at 1.75, half-way through b.
    Run(0.3f);
    EXPECT_NEAR(b, 0.5f, 1e-3f);
}

TEST_F(Sequencing, KilledSequenceLeavesMembersWhereTheyAre) {
    float x = 0.0f;
    // A reference handle is kept because it can be tested after the tween has ended, which the
    // last check needs.
    TweenRef member = Linear(x, 1.0f, 1.0f, "x");
    SequenceRef seq =
        tweens.CreateSequence().Append(*member.get()).OnComplete([this] { journal.push_back("sequence"); });
    Run(0.5f);
    seq.Kill();
    Run(1.0f);
    EXPECT_NEAR(x, 0.5f, 1e-3f);
    // Neither the member nor the sequence reports completion when killed.
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(member) << "members end with their sequence";
}

TEST_F(Sequencing, MemberOnADestroyedObjectDiesAndTheRestPlaysOn) {
    GameObject& doomed = scene.CreateObject("doomed");
    GameObject& kept = scene.CreateObject("kept");
    int completed = 0;
    // As built, kept moves until 0.5 beside doomed's move until 1.0, then doomed scales until 1.5
    // and kept until 2.0. The object goes at 0.25, with one of its tweens running and the other
    // not yet begun.
    tweens.CreateSequence()
        .Append(DoLocalMove(kept.transform(), {1, 0, 0}, 0.5f))
        .Join(DoLocalMove(doomed.transform(), {1, 0, 0}, 1.0f))
        .Append(DoScale(doomed.transform(), 2.0f, 0.5f))
        .Append(DoScale(kept.transform(), 2.0f, 0.5f))
        .OnComplete([&] { ++completed; });
    Run(0.25f);
    scene.DestroyImmediate(&doomed);
    Run(2.0f);  // ASan guards the freed object's memory
    EXPECT_EQ(kept.transform().localPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(kept.transform().localScale(), glm::vec3(2.0f));
    // Losing members must not keep the sequence from finishing.
    EXPECT_EQ(completed, 1);
}

TEST_F(Sequencing, UnscaledSequenceRunsWhileTimeIsPaused) {
    float x = 0.0f;
    // The true makes the sequence follow unscaled time, and its member goes along with it.
    tweens.CreateSequence().Append(Linear(x, 1.0f, 0.5f, "x")).SetUpdate(true);
    scene.clock().SetTimeScale(0.0f);
    Run(0.5f);
    EXPECT_EQ(x, 1.0f);
}

TEST_F(Sequencing, CompleteFiresWhatIsLeftInOrder) {
    float x = 0.0f, y = 0.0f;
    SequenceRef seq = tweens.CreateSequence()
                          .Append(Linear(x, 1.0f, 0.5f, "x"))
                          .AppendCallback([this] { journal.push_back("callback"); })
                          .Append(Linear(y, 1.0f, 0.5f, "y"))
                          .OnComplete([this] { journal.push_back("sequence"); });
    Run(0.25f);
    // Called half-way through x: the rest of the timeline is played out at once, so y gets its end
    // value although it had not begun.
    seq.Complete();
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"x", "callback", "y", "sequence"}));
}

TEST_F(Sequencing, TweenInASequenceOrAlreadyRunningIsNotAddedAgain) {
    float x = 0.0f, y = 0.0f;
    Tween& running = Linear(y, 1.0f, 1.0f, "y");
    // Lets y's tween begin, which is what makes it unfit for a sequence later.
    Run(0.1f);
    LogCapture log;
    Tween& member = Linear(x, 1.0f, 0.5f, "x");
    Sequence& first = tweens.CreateSequence().Append(member);
    // Refused twice for different reasons: member already belongs to the first sequence, and
    // running has begun. The sequence stays usable but empty.
    Sequence& second = tweens.CreateSequence().Append(member).Append(running);
    EXPECT_EQ(first.MemberCount(), 1);
    EXPECT_EQ(second.MemberCount(), 0);
    EXPECT_EQ(log.Count("Sequence: a tween can join one sequence, before it begins"), 2);
    // y's tween has had 1.1 seconds by now, enough for its full second.
    Run(1.0f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f) << "the refused tween plays on by itself";
}
