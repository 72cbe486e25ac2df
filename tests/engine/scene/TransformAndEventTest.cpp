/*
 * Checks the transform hierarchy, some rotation and movement helpers, and the event type. The
 * transform tests compare world and local values after edits at different levels of a parent
 * chain, including values that were read, and so kept, before the edit. The event test lets a
 * handler change the subscriptions in the middle of a raise, then raises again to see the changes
 * take effect.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/scene/Event.h"
#include "engine/scene/Scene.h"

using namespace tf;

namespace {
// Every component must differ by less than 1e-4, which absorbs the rounding of rotated values.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}
}  // namespace

TEST(Transform, WorldValuesFollowTheParents) {
    Scene scene;
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent.transform());
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalRotation(YawDegrees(90));
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({0, 0, 1});
    // Scale applies first, then rotation, then translation: (0,0,1) doubles to (0,0,2), a yaw of
    // 90 turns +Z to +X giving (2,0,0), and the parent's 10 makes 12.
    EXPECT_TRUE(Near(child.transform().position(), {12, 0, 0}));
    child.transform().SetPosition({10, 5, 0});
    // The way back: the world offset from the parent is (0,5,0), the yaw leaves Y alone, and
    // dividing by the scale of 2 gives 2.5.
    EXPECT_TRUE(Near(child.transform().localPosition(), {0, 2.5f, 0}));
    EXPECT_TRUE(Near(child.transform().forward(), {1, 0, 0}));

    // With true the world placement is kept, so the parent's scale of 2 moves into the child's own
    // local scale, and the child becomes the second root.
    child.transform().SetParent(nullptr, true);
    EXPECT_TRUE(Near(child.transform().position(), {10, 5, 0}));
    EXPECT_TRUE(Near(child.transform().localScale(), {2, 2, 2}));
    EXPECT_EQ(scene.roots().size(), 2u);
}

// World values are kept between reads; every kind of change must reach the transforms below it.
// Each case reads the whole chain, changes one thing, and compares with a chain built afresh.
TEST(Transform, KeptWorldValuesFollowEveryChange) {
    struct Chain {
        GameObject* root;
        GameObject* middle;
        GameObject* leaf;
    };
    // Gives the same chain each time. Rotations at the root and the leaf with an uneven scale
    // between them make the result depend on the order in which the levels are combined.
    const auto build = [](Scene& scene) {
        Chain c{&scene.CreateObject("root"), nullptr, nullptr};
        c.middle = &scene.CreateObject("middle", &c.root->transform());
        c.leaf = &scene.CreateObject("leaf", &c.middle->transform());
        c.root->transform().SetLocalPosition({1, 2, 3});
        c.root->transform().SetLocalRotation(YawDegrees(30));
        c.middle->transform().SetLocalPosition({0, 1, 0});
        c.middle->transform().SetLocalScale({2, 1, 1});
        c.leaf->transform().SetLocalPosition({0, 0, 1});
        c.leaf->transform().SetLocalRotation(EulerDegrees({10, 0, 0}));
        return c;
    };
    // Reading makes the transforms work out and keep their world values. Without this before a
    // change there would be nothing stale to catch.
    const auto readAll = [](const Chain& c) {
        for (const GameObject* o : {c.leaf, c.middle, c.root}) {
            (void)o->transform().localToWorldMatrix();
            (void)o->transform().rotation();
        }
    };
    struct Case {
        const char* change;
        // A plain function pointer, so the lambdas in the table can't capture; they get what they
        // need as arguments.
        void (*apply)(Chain&, Scene&);
    };
    const Case cases[] = {
        {"root moved",
         [](Chain& c, Scene&) {
             c.root->transform().SetLocalPosition({4, 0, 0});
         }},
        {"root turned", [](Chain& c, Scene&) { c.root->transform().SetLocalRotation(YawDegrees(-50)); }},
        {"root scaled",
         [](Chain& c, Scene&) {
             c.root->transform().SetLocalScale({1, 3, 1});
         }},
        {"root placed in the world",
         [](Chain& c, Scene&) {
             c.root->transform().SetPosition({0, 7, 0});
         }},
        {"root turned in the world",
         [](Chain& c, Scene&) { c.root->transform().SetRotation(YawDegrees(5)); }},
        {"root turned by angles",
         [](Chain& c, Scene&) {
             c.root->transform().SetLocalEulerAngles({0, 0, 20});
         }},
        {"middle moved, then root",
         [](Chain& c, Scene&) {
             // The middle is not read again before the root moves, so the leaf faces two changes
             // with only the root read in between.
             c.middle->transform().SetLocalPosition({0, 2, 0});
             (void)c.root->transform().position();
             c.root->transform().SetLocalPosition({-1, 0, 0});
         }},
        {"middle given a new parent",
         [](Chain& c, Scene& scene) {
             // With false the local values stay, so the world values must now follow the new
             // parent instead of the old root.
             c.middle->transform().SetParent(&scene.CreateObject("other").transform(), false);
         }},
        {"middle made a root, keeping its place",
         [](Chain& c, Scene&) {
             // Once detached, the middle must ignore the old root; the move to (9,9,9) would show
             // up if a link were left.
             c.middle->transform().SetParent(nullptr, true);
             c.root->transform().SetLocalPosition({9, 9, 9});
         }},
    };
    for (const Case& k : cases) {
        // A new scene for each case, so no change carries over to the next.
        Scene scene;
        Chain kept = build(scene);
        readAll(kept);
        k.apply(kept, scene);
        readAll(kept);
        // Gets the same change but no readAll beforehand, so it serves as the reference.
        Chain fresh = build(scene);
        k.apply(fresh, scene);
        for (auto [a, b] : {std::pair{kept.leaf, fresh.leaf}, std::pair{kept.middle, fresh.middle}}) {
            // Exact equality is meant: both chains hold the same inputs and go through the same
            // arithmetic, so a tolerance could only hide a stale value.
            EXPECT_EQ(a->transform().localToWorldMatrix(), b->transform().localToWorldMatrix()) << k.change;
            EXPECT_EQ(a->transform().rotation(), b->transform().rotation()) << k.change;
            EXPECT_EQ(a->transform().position(), b->transform().position()) << k.change;
        }
    }
}

TEST(Transform, LookRotationAndRotateTowards) {
    const glm::quat back = LookRotation({0, 0, -1});
    EXPECT_TRUE(Near(back * glm::vec3(0, 0, 1), {0, 0, -1}));
    // Compared by angle, since a quaternion and its negation stand for the same rotation.
    EXPECT_NEAR(AngleDegrees(back, YawDegrees(180)), 0.0f, 1e-3f);
    // glm takes w first, so (1,0,0,0) is the identity; the step covers 12 of the 90 degrees.
    const glm::quat step = RotateTowards(glm::quat(1, 0, 0, 0), YawDegrees(90), 12.0f);
    EXPECT_NEAR(AngleDegrees(glm::quat(1, 0, 0, 0), step), 12.0f, 1e-3f);
    EXPECT_TRUE(Near(MoveTowards({0, 0, 0}, {0, -7, 0}, 0.5f), {0, -0.5f, 0}));
}

namespace {
// A subscriber that can edit the event from inside its own handler. A null toAdd or toRemove means
// no edit, and event must be set whenever either is used.
struct Listener {
    std::vector<int>* calls;
    int id;
    Event<>* event = nullptr;
    Listener* toAdd = nullptr;
    Listener* toRemove = nullptr;
    void Handle() {
        calls->push_back(id);
        if (toAdd) event->Subscribe(toAdd, &Listener::Handle);
        if (toRemove) event->Unsubscribe(toRemove, &Listener::Handle);
    }
    // The added 100 tells this handler's calls from Handle's: listener 2 logs 102 here and 2
    // there.
    void Other() { calls->push_back(100 + id); }
};
}  // namespace

TEST(Event, RaiseCallsTheHandlersSubscribedWhenItBegan) {
    std::vector<int> calls;
    Event<> event;
    Listener a{&calls, 1, &event}, b{&calls, 2, &event}, c{&calls, 3, &event};
    event.Raise();  // nobody listens: nothing happens
    a.toAdd = &c;
    a.toRemove = &b;
    event.Subscribe(&a, &Listener::Handle);
    event.Subscribe(&b, &Listener::Handle);
    event.Subscribe(&b, &Listener::Other);
    event.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 102})) << "b removed during the raise is still called; c waits";
    calls.clear();
    // Stops the handler from subscribing c a second time in the next raise.
    a.toAdd = a.toRemove = nullptr;
    event.Raise();
    // Subscriptions are matched by object and method together: b's Handle is gone while its Other
    // stays, and c comes last because it was added last.
    EXPECT_EQ(calls, (std::vector<int>{1, 102, 3}));
    event.Unsubscribe(&b, &Listener::Other);
    event.Unsubscribe(&a, &Listener::Other);  // never subscribed: no effect
    EXPECT_EQ(event.Count(), 2);
}
