/*
 * Pins down the order in which a scene calls component hooks, and how activation, destruction and
 * lookups affect it. Recorder components append their id and hook name to one shared journal,
 * which the tests compare with an exact expected sequence. The fixture empties the journal before
 * each test, and the tests clear it again after their setup steps so that only the calls under
 * study remain. Time passes only through Scene::Frame, mostly with 1/60 s frames that give one
 * physics step each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"

using namespace tf;

namespace {
// Shared by all recorders, so the order of calls across different components can be compared, not
// just within one.
std::vector<std::string> journal;

class Recorder : public Component {
  public:
    explicit Recorder(std::string id) : id_(std::move(id)) {}

  protected:
    void Awake() override { journal.push_back(id_ + ".Awake"); }
    void OnEnable() override { journal.push_back(id_ + ".OnEnable"); }
    void OnDisable() override { journal.push_back(id_ + ".OnDisable"); }
    void Start() override { journal.push_back(id_ + ".Start"); }
    void Update() override { journal.push_back(id_ + ".Update"); }
    void FixedUpdate() override { journal.push_back(id_ + ".FixedUpdate"); }
    void LateUpdate() override { journal.push_back(id_ + ".LateUpdate"); }
    void OnDestroy() override { journal.push_back(id_ + ".OnDestroy"); }

  private:
    std::string id_;
};

class SceneLifecycle : public ::testing::Test {
  protected:
    void SetUp() override { journal.clear(); }
    Scene scene;
};
}  // namespace

TEST_F(SceneLifecycle, FirstFrameRunsStartThenEveryPhaseInOrder) {
    GameObject& o = scene.CreateObject("a");
    o.AddComponent<Recorder>("a");
    // Adding a component to an active object wakes and enables it inside the AddComponent call;
    // Start waits for the first frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    journal.clear();
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    journal.clear();
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(SceneLifecycle, ActivationChangesFollowTheHierarchy) {
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent.transform());
    parent.SetActive(false);
    // The child is active itself, but the inactive parent holds back Awake until the whole chain
    // is active.
    child.AddComponent<Recorder>("c");
    EXPECT_TRUE(journal.empty()) << "no Awake while a parent is inactive";

    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    journal.clear();

    parent.SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable"}));
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    journal.clear();

    // Switching off a child that is already inactive through its parent calls no second OnDisable,
    // and the parent's return then leaves it off.
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_TRUE(journal.empty()) << "the child itself is still inactive";
    child.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnEnable"})) << "Awake runs only once";
}

TEST_F(SceneLifecycle, BuildScopeWakesTheWholeTreeAtItsEnd) {
    {
        // While this scope is open, no hooks run for what is built, so components can be
        // configured before they wake. The inner braces matter: its destructor does the waking.
        Scene::BuildScope build(scene);
        GameObject& root = scene.CreateObject("root");
        root.AddComponent<Recorder>("root");
        GameObject& leaf = scene.CreateObject("leaf", &root.transform());
        auto& r = leaf.AddComponent<Recorder>("leaf");
        // Disabled before the scope ends, so the leaf gets Awake, which depends on the object
        // being active, but not OnEnable or any frame hook.
        r.SetEnabled(false);
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"root.Awake", "root.OnEnable", "leaf.Awake"}));
    journal.clear();
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"root.Start", "root.FixedUpdate", "root.Update", "root.LateUpdate"}));
}

TEST_F(SceneLifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject& o = scene.CreateObject("a");
    scene.CreateObject("child", &o.transform()).AddComponent<Recorder>("child");
    Handle<GameObject> handle(&o);
    scene.Destroy(&o);
    EXPECT_TRUE(handle) << "still live until the frame ends";
    journal.clear();
    scene.Frame(1.0f / 60.0f);
    EXPECT_FALSE(handle);
    // The doomed object still gets a complete frame, including its first Start, before the
    // teardown hooks run. The recorder sits on the child, which shows that destroying a parent
    // takes its children along.
    EXPECT_EQ(journal, (std::vector<std::string>{"child.Start", "child.FixedUpdate", "child.Update",
                                                 "child.LateUpdate", "child.OnDisable", "child.OnDestroy"}));
    EXPECT_EQ(scene.ObjectCount(), 0);
}

TEST_F(SceneLifecycle, DelayedDestroyWaitsForScaledTime) {
    GameObject& o = scene.CreateObject("dust");
    Handle<GameObject> handle(&o);
    scene.Destroy(&o, 3.0f);
    // 179 frames make about 2.98 s, just short of the 3 s delay. The 100 paused frames add
    // nothing, and the single frame after them completes the 180th step of 1/60 s.
    for (int i = 0; i < 179; ++i)
        scene.Frame(1.0f / 60.0f);
    EXPECT_TRUE(handle);
    scene.clock().SetTimeScale(0.0f);
    for (int i = 0; i < 100; ++i)
        scene.Frame(1.0f / 60.0f);
    EXPECT_TRUE(handle) << "a paused clock holds the delay";
    scene.clock().SetTimeScale(1.0f);
    scene.Frame(1.0f / 60.0f);
    EXPECT_FALSE(handle);
}

TEST_F(SceneLifecycle, DestroyImmediateEndsLivenessAtOnce) {
    GameObject& o = scene.CreateObject("a");
    Component& c = o.AddComponent<Recorder>("a");
    Handle<Component> handle(&c);
    journal.clear();
    scene.DestroyImmediate(&o);
    EXPECT_FALSE(handle);
    // Both hooks ran inside DestroyImmediate, without waiting for a frame. From here on o and c
    // dangle; only the handle may be tested.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(journal.size(), 2u) << "no update after destruction";
}

TEST_F(SceneLifecycle, LookupsFollowSceneOrderAndActivity) {
    GameObject& a = scene.CreateObject("a");
    GameObject& b = scene.CreateObject("b");
    GameObject& bChild = scene.CreateObject("b.child", &b.transform());
    auto& ra = a.AddComponent<Recorder>("a");
    auto& rbc = bChild.AddComponent<Recorder>("bc");
    EXPECT_EQ(scene.FindFirstActive<Recorder>(), &ra);
    a.SetActive(false);
    EXPECT_EQ(scene.FindFirstActive<Recorder>(), &rbc);
    // The search begins at the object itself, so the child finds its own recorder before looking
    // at b, which has none.
    EXPECT_EQ(bChild.GetComponentInParent<Recorder>(), &rbc);
    EXPECT_EQ(b.GetComponentsInChildren<Recorder>().size(), 1u);
    b.SetActive(false);
    EXPECT_EQ(scene.FindFirstActive<Recorder>(), nullptr);
    EXPECT_TRUE(b.GetComponentsInChildren<Recorder>().empty());
    // Passing true includes inactive objects, which the default leaves out.
    EXPECT_EQ(b.GetComponentsInChildren<Recorder>(true).size(), 1u);
}

namespace {
// The scene stops calling hooks a component does not have; the ones it has go on every frame.
class OnlyLate : public Component {
  public:
    int late = 0;

  protected:
    void LateUpdate() override { ++late; }
};
// Inherits LateUpdate and adds Update, so the scene must recognize a hook overridden in a base
// class as well as one in the class itself.
class LateAndUpdate : public OnlyLate {
  public:
    int updates = 0;

  protected:
    void Update() override { ++updates; }
};
}  // namespace

TEST_F(SceneLifecycle, HooksAComponentHasRunEveryFrameWhileTheOthersAreLeftOut) {
    OnlyLate& late = scene.CreateObject("late").AddComponent<OnlyLate>();
    LateAndUpdate& both = scene.CreateObject("both").AddComponent<LateAndUpdate>();
    Recorder& all = scene.CreateObject("all").AddComponent<Recorder>("all");
    for (int i = 0; i < 3; ++i)
        scene.Frame(0.02f);
    EXPECT_EQ(late.late, 3);
    EXPECT_EQ(both.late, 3);
    EXPECT_EQ(both.updates, 3);
    // Going off and on must not lose the hooks found earlier; the journal is cleared afterwards to
    // drop OnDisable and OnEnable.
    all.SetEnabled(false);
    all.SetEnabled(true);
    journal.clear();
    scene.Frame(0.02f);
    // One FixedUpdate is right although 0.02 s exceeds a 1/60 s step: the first three frames leave
    // 0.01 s over, and 0.03 s in this frame still holds just one whole step.
    EXPECT_EQ(journal, (std::vector<std::string>{"all.FixedUpdate", "all.Update", "all.LateUpdate"}));
}

namespace {
/// Turns its targets' objects on in its Update.
class Waker : public Component {
  public:
    // Not owned; the objects must stay alive until the next Update has used them.
    std::vector<GameObject*> targets;

  protected:
    void Update() override {
        // Logged before the switching, so the hooks it triggers appear after this entry.
        journal.push_back("wake");
        for (GameObject* o : targets)
            o->SetActive(true);
        // Makes the waking happen once; later updates only log.
        targets.clear();
    }
};
}  // namespace

// Components switched off and on again run in the order they were made, not the order they came
// back in; one switched on by an Update runs in that same pass when it was made later, and from the
// next frame when it was made earlier (its turn has gone by).
TEST_F(SceneLifecycle, ComponentsSwitchedOffAndOnRunInTheOrderTheyWereMade) {
    GameObject& a = scene.CreateObject("a");
    a.AddComponent<Recorder>("a");
    GameObject& b = scene.CreateObject("b");
    b.AddComponent<Recorder>("b");
    GameObject& c = scene.CreateObject("c");
    c.AddComponent<Recorder>("c");
    // Uses up the Start calls, so they don't show up in the sequences below.
    scene.Frame(1.0f / 60.0f);
    a.SetActive(false);
    c.SetActive(false);
    journal.clear();
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.FixedUpdate", "b.Update", "b.LateUpdate"}));

    // Switched on in the reverse of creation order, so a scene that appended returning components
    // would run c before a.
    c.SetActive(true);
    a.SetActive(true);
    journal.clear();
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "c.FixedUpdate",
                                                 "a.Update", "b.Update", "c.Update", "a.LateUpdate",
                                                 "b.LateUpdate", "c.LateUpdate"}));

    // The waker is made after a and before d; it turns both on in its Update.
    a.SetActive(false);
    GameObject& w = scene.CreateObject("w");
    auto& waker = w.AddComponent<Waker>();
    GameObject& d = scene.CreateObject("d");
    // Switched off before its recorder is added, so d gets its Awake only when the waker turns it
    // on.
    d.SetActive(false);
    d.AddComponent<Recorder>("d");
    waker.targets = {&a, &d};
    journal.clear();
    scene.Frame(1.0f / 60.0f);
    // Physics has already run when the waker acts, so neither a nor d gets FixedUpdate. The turn
    // of a in the Update pass has gone by, while d still gets Start and Update in it. LateUpdate
    // comes afterwards and reaches all four in creation order.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"b.FixedUpdate", "c.FixedUpdate", "b.Update", "c.Update", "wake",
                                        "a.OnEnable", "d.Awake", "d.OnEnable", "d.Start", "d.Update",
                                        "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "d.LateUpdate"}));
}
