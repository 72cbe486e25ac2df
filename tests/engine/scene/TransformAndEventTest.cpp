#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/scene/Event.h"
#include "engine/scene/Scene.h"

using namespace tf;

namespace {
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
    EXPECT_TRUE(Near(child.transform().position(), {12, 0, 0}));
    child.transform().SetPosition({10, 5, 0});
    EXPECT_TRUE(Near(child.transform().localPosition(), {0, 2.5f, 0}));
    EXPECT_TRUE(Near(child.transform().forward(), {1, 0, 0}));

    child.transform().SetParent(nullptr, true);
    EXPECT_TRUE(Near(child.transform().position(), {10, 5, 0}));
    EXPECT_TRUE(Near(child.transform().localScale(), {2, 2, 2}));
    EXPECT_EQ(scene.roots().size(), 2u);
}

TEST(Transform, LookRotationAndRotateTowards) {
    const glm::quat back = LookRotation({0, 0, -1});
    EXPECT_TRUE(Near(back * glm::vec3(0, 0, 1), {0, 0, -1}));
    EXPECT_NEAR(AngleDegrees(back, YawDegrees(180)), 0.0f, 1e-3f);
    const glm::quat step = RotateTowards(glm::quat(1, 0, 0, 0), YawDegrees(90), 12.0f);
    EXPECT_NEAR(AngleDegrees(glm::quat(1, 0, 0, 0), step), 12.0f, 1e-3f);
    EXPECT_TRUE(Near(MoveTowards({0, 0, 0}, {0, -7, 0}, 0.5f), {0, -0.5f, 0}));
}

namespace {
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
    a.toAdd = a.toRemove = nullptr;
    event.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 102, 3}));
    event.Unsubscribe(&b, &Listener::Other);
    event.Unsubscribe(&a, &Listener::Other);  // never subscribed: no effect
    EXPECT_EQ(event.Count(), 2);
}
