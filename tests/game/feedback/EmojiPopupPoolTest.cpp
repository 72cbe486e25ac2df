/*
 * Runs a pool of emoji pop-ups and blood bursts through scene frames of a sixtieth of a second and
 * checks when it creates an effect and when it hands out an old one. The fixture builds the
 * templates in code, gives the pool four pictures and seeds the shared random generator. An effect
 * is busy only while its particle system plays, so the tests fetch one, start it, step the scene
 * and fetch again. The last test stands outside the fixture and covers the component that removes
 * an object once its particles are gone.
 */
#include "game/feedback/EmojiPopupPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/time/Random.h"
#include "game/feedback/EmojiParticleSystem.h"
#include "game/feedback/ParticlesAutoDestroy.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A pop-up as the content builder makes one: a quad showing the picture and a short burst.
tf::Template PopupTemplate(float lifetime = 1.0f) {
    // Captures the lifetime by value, because the template calls this after PopupTemplate has
    // returned.
    return tf::Template([lifetime](tf::Scene& scene) -> tf::GameObject& {
        tf::GameObject& o = scene.CreateObject("emoji");
        o.AddComponent<tf::MeshRenderer>(tf::MeshKind::Quad, glm::vec4(1.0f));
        auto& particles = o.AddComponent<tf::ParticleSystem>();
        particles.duration = 0.5f;
        particles.burstCount = 4;
        // Equal bounds give each particle the same lifetime, so a pop-up stays busy for a
        // predictable time.
        particles.lifetimeMin = particles.lifetimeMax = lifetime;
        // Set inside the builder, so each pop-up refers to its own particle system and not to one
        // shared by all.
        o.AddComponent<EmojiParticleSystem>().mainParticle = &particles;
        return o;
    });
}

tf::Template BloodTemplate() {
    return tf::Template([](tf::Scene& scene) -> tf::GameObject& {
        tf::GameObject& o = scene.CreateObject("blood");
        auto& particles = o.AddComponent<tf::ParticleSystem>();
        particles.duration = 0.3f;
        particles.burstCount = 20;
        // Lifetimes vary between bursts, which is why the tests wait for idleness instead of
        // counting frames.
        particles.lifetimeMin = 0.4f;
        particles.lifetimeMax = 0.8f;
        return o;
    });
}

class EmojiPopupPoolTest : public testing::Test {
  protected:
    void SetUp() override {
        tf::Random::InitState(7);
        pool = &scene.CreateObject("pool").AddComponent<EmojiPopupPool>();
        pool->emojiPrefab = PopupTemplate();
        pool->bloodEffectPrefab = BloodTemplate();
        for (const char* e : {"emoji:1F602", "emoji:1F621", "emoji:1F635", "emoji:1F92A"})
            pool->listTextureEmoji.push_back(tf::MakeTexture(e));
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            scene.Frame(kFrame);
    }
    // Steps until none of `effects` plays any more; fails after five seconds.
    void StepUntilIdle(const std::vector<tf::ParticleSystem*>& effects) {
        // The check comes before the step, so effects that are already idle cost no frame.
        for (int frame = 0; frame < 300; ++frame) {
            bool busy = false;
            for (const tf::ParticleSystem* e : effects)
                busy = busy || e->isPlaying();
            if (!busy) return;
            scene.Frame(kFrame);
        }
        // FAIL returns from this helper only; the calling test carries on with its next checks.
        FAIL() << "an effect still plays after five seconds";
    }
    static const tf::TextureRef& Shown(const EmojiParticleSystem& popup) {
        return popup.GetComponent<tf::MeshRenderer>()->material().mainTexture;
    }

    tf::Scene scene;
    EmojiPopupPool* pool = nullptr;
};

}  // namespace

TEST_F(EmojiPopupPoolTest, ABusyPopupMakesASecondAndAFinishedOneIsReused) {
    ASSERT_EQ(EmojiPopupPool::Instance(), pool);
    EXPECT_EQ(pool->emojiPoolSize(), 0) << "the pool starts empty";

    EmojiParticleSystem* first = pool->GetPopupEmoji();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->mainParticle->isPlaying());
    EXPECT_EQ(first->transform().parent(), &pool->transform()) << "pooled effects are children of the pool";
    EXPECT_NE(Shown(*first), nullptr);
    first->PlayParticleSystem();
    // Ten frames are about 0.17 s, well inside the one-second particle lifetime, so the first
    // pop-up is still busy at the next request.
    Step(10);

    EmojiParticleSystem* second = pool->GetPopupEmoji();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "the first one is still playing";
    EXPECT_EQ(pool->emojiPoolSize(), 2);
    EXPECT_EQ(second->transform().parent(), &pool->transform());
    EXPECT_NE(first->GetComponent<tf::MeshRenderer>(), second->GetComponent<tf::MeshRenderer>());
    // Must be a copy: Shown returns a reference into the material, which would follow a change and
    // make the comparison below compare the picture with itself.
    const tf::TextureRef firstPicture = Shown(*first);
    second->SetTexture(tf::MakeTexture("emoji:1F600"));
    EXPECT_EQ(Shown(*first), firstPicture) << "each pop-up has its own material";
    second->PlayParticleSystem();

    StepUntilIdle({first->mainParticle, second->mainParticle});
    EXPECT_EQ(pool->GetPopupEmoji(), first) << "the first free pop-up in creation order";
    EXPECT_EQ(pool->emojiPoolSize(), 2) << "nothing new while one is free";
    EXPECT_EQ(pool->GetPopupEmoji(), first) << "handing one out does not make it busy; playing does";
}

TEST_F(EmojiPopupPoolTest, EveryHandOutDrawsAFreshEmojiFromTheGameGenerator) {
    constexpr int kKnocks = 12;
    tf::Random::InitState(21);
    std::vector<int> expected;
    // Makes the same draws the pool is expected to make, one index from 0 to 3 for each hand-out.
    // Seeding again with 21 then replays them, so any other draw from this generator between two
    // pop-ups would shift the sequence and fail the test.
    for (int i = 0; i < kKnocks; ++i)
        expected.push_back(tf::Random::Range(0, int(pool->listTextureEmoji.size())));
    tf::Random::InitState(21);

    EmojiParticleSystem* only = nullptr;
    for (int i = 0; i < kKnocks; ++i) {
        SCOPED_TRACE("knock " + std::to_string(i));
        EmojiParticleSystem* popup = pool->GetPopupEmoji();
        if (!only) only = popup;
        ASSERT_EQ(popup, only) << "the one pop-up is free again before each knock";
        EXPECT_EQ(Shown(*popup), pool->listTextureEmoji[size_t(expected[size_t(i)])]);
        EXPECT_EQ(popup->shownTexture(), Shown(*popup));
        EXPECT_EQ(popup->mainParticle->texture, Shown(*popup)) << "the particles show the same picture";
        popup->PlayParticleSystem();
        // Waiting here frees the pop-up before the next round; otherwise the pool would create a
        // second one and the check against the first would fail.
        StepUntilIdle({popup->mainParticle});
    }
    EXPECT_EQ(pool->emojiPoolSize(), 1);
}

TEST_F(EmojiPopupPoolTest, PlayingRisesTheEffectTwoUnitsOverOneSecondFromWhereItWasPlaced) {
    EmojiParticleSystem* popup = pool->GetPopupEmoji();
    // Placed before playing, since the rise starts from wherever the pop-up is when it is played.
    popup->transform().SetPosition({3.0f, 1.0f, -2.0f});
    popup->PlayParticleSystem();
    EXPECT_TRUE(popup->mainParticle->isPlaying());
    // Thirty frames are half a second. The bounds only ask for a height strictly between start and
    // end, so they do not depend on the shape of the curve.
    Step(30);
    const float halfway = popup->transform().position().y;
    EXPECT_GT(halfway, 1.0f);
    EXPECT_LT(halfway, 3.0f);
    // Makes 61 frames in all, about 1.02 s; the frame beyond one second absorbs rounding, and the
    // height must rest at 1 + 2 = 3.
    Step(31);
    EXPECT_NEAR(popup->transform().position().y, 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(popup->transform().position().x, 3.0f) << "only the height moves";
    EXPECT_FLOAT_EQ(popup->transform().position().z, -2.0f);

    StepUntilIdle({popup->mainParticle});
    ASSERT_EQ(pool->GetPopupEmoji(), popup);
    // The new place differs from the old one in height as well, so a start height kept from the
    // first run would not end at 0.5 + 2 = 2.5.
    popup->transform().SetPosition({0.0f, 0.5f, 0.0f});
    popup->PlayParticleSystem();
    Step(61);
    EXPECT_NEAR(popup->transform().position().y, 2.5f, 1e-4f) << "a reused pop-up rises from its new place";
}

TEST_F(EmojiPopupPoolTest, BloodBurstsAreReusedOnceTheyHaveFinished) {
    tf::ParticleSystem* first = pool->GetBlood();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool->bloodPoolSize(), 1) << "the first death creates the first burst";
    EXPECT_FALSE(first->isPlaying());
    EXPECT_EQ(first->transform().parent(), &pool->transform());
    first->Play();
    // Five frames are about 0.08 s, shorter than even the shortest particle lifetime of 0.4 s.
    Step(5);

    tf::ParticleSystem* second = pool->GetBlood();
    EXPECT_NE(second, first) << "a second death while the first burst plays";
    EXPECT_EQ(pool->bloodPoolSize(), 2);
    second->Play();

    StepUntilIdle({first, second});
    EXPECT_EQ(pool->GetBlood(), first) << "a later death reuses the finished burst";
    EXPECT_EQ(pool->bloodPoolSize(), 2);
}

TEST_F(EmojiPopupPoolTest, WithoutEmojiPicturesAPopupShowsNoneAndTheGapIsWarnedOnce) {
    pool->listTextureEmoji.clear();
    // Has to exist before the first hand-out to catch its warning. Three hand-outs follow, and the
    // message may appear only once among them.
    tf::LogCapture log;
    EmojiParticleSystem* first = pool->GetPopupEmoji();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Shown(*first), nullptr);
    first->PlayParticleSystem();
    EmojiParticleSystem* second = pool->GetPopupEmoji();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Shown(*second), nullptr);
    second->PlayParticleSystem();
    StepUntilIdle({first->mainParticle, second->mainParticle});
    EXPECT_EQ(pool->GetPopupEmoji(), first);
    EXPECT_EQ(log.Count("EmojiPopupPool has no emoji pictures; pop-ups show none"), 1);
}

TEST(ParticlesAutoDestroy, RemovesItsObjectOnceTheParticlesHaveDiedOut) {
    tf::Scene scene;
    auto makeEffect = [&](bool loop) {
        tf::GameObject& o = scene.CreateObject(loop ? "looping" : "one-shot");
        auto& particles = o.AddComponent<tf::ParticleSystem>();
        particles.duration = 0.2f;
        particles.lifetimeMin = particles.lifetimeMax = 0.5f;
        particles.loop = loop;
        particles.Play();
        o.AddComponent<ParticlesAutoDestroy>();
        // A handle turns false when its object is destroyed, where a plain pointer would be left
        // dangling.
        return tf::Handle<tf::GameObject>(&o);
    };
    const tf::Handle<tf::GameObject> oneShot = makeEffect(false);
    const tf::Handle<tf::GameObject> looping = makeEffect(true);

    // 25 frames are about 0.42 s: emission ended at 0.2 s, but no particle can have reached its
    // 0.5 s lifetime. This catches removal at the end of emission.
    for (int i = 0; i < 25; ++i)
        scene.Frame(kFrame);
    EXPECT_TRUE(oneShot) << "its particles still live";
    // Brings the total to 45 frames, 0.75 s. A particle emitted at the last moment, 0.2 s, is gone
    // by 0.7 s.
    for (int i = 0; i < 20; ++i)
        scene.Frame(kFrame);
    EXPECT_FALSE(oneShot) << "removed once the last particle died";
    for (int i = 0; i < 300; ++i)
        scene.Frame(kFrame);
    EXPECT_TRUE(looping) << "a looping effect never dies out";
}
