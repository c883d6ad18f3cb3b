// Scenes and resources: single and additive loads, DontDestroyOnLoad, unknown scenes, Find,
// typed data resources, the count of whole-scene walks.
#include "EngineTest.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Scene.h"

using namespace engine;

namespace {
struct Marker : Component {
  int id = 0;
  explicit Marker(int i) : id(i) {}
};
}  // namespace

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager::RegisterScene("Race", [] { GameObject::Create("track")->AddComponent<Marker>(1); });
    SceneManager::RegisterScene("MenuBackground", [] { GameObject::Create("sled")->AddComponent<Marker>(2); });
  }
};

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsDontDestroyOnLoad) {
  auto kept = GameObject::Create("service");
  auto keptChild = GameObject::Create("child");
  keptChild->transform().SetParent(&kept->transform());
  DontDestroyOnLoad(kept);
  auto dropped = GameObject::Create("scenery");

  ASSERT_TRUE(SceneManager::LoadScene("Race"));
  EXPECT_TRUE(kept.IsAlive());
  EXPECT_TRUE(keptChild.IsAlive());
  EXPECT_FALSE(dropped.IsAlive());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Race");
  EXPECT_EQ(GameObject::Find("track")->scene(), SceneManager::GetActiveScene());
  EXPECT_EQ(kept->scene().name(), "DontDestroyOnLoad");
  Engine::StepFrame();
  EXPECT_TRUE(kept.IsAlive());
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneTest, AdditiveLoadKeepsTheMainSceneAndUnloadsOnItsOwn) {
  ASSERT_TRUE(SceneManager::LoadScene("Race"));
  ASSERT_TRUE(SceneManager::LoadScene("MenuBackground", LoadSceneMode::Additive));
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Race");
  auto markers = FindObjectsOfType<Marker>();
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(GameObject::Find("sled")->scene().name(), "MenuBackground");

  EXPECT_TRUE(SceneManager::UnloadScene("MenuBackground"));
  ASSERT_NE(FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Marker>()->id, 1);
  EXPECT_FALSE(SceneManager::UnloadScene("Race")) << "the last scene stays";
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndChangesNothing) {
  LogCapture logs;
  auto go = GameObject::Create("stay");
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_TRUE(go.IsAlive());
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "Nowhere"));
}

TEST_F(SceneTest, DontDestroyOnLoadOfAChildIsRefused) {
  LogCapture logs;
  auto parent = GameObject::Create("p");
  auto child = GameObject::Create("c");
  child->transform().SetParent(&parent->transform());
  DontDestroyOnLoad(child);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
  SceneManager::LoadScene("Race");
  EXPECT_FALSE(child.IsAlive());
}

TEST_F(SceneTest, FindSkipsInactiveAndDestroyedUnlessAsked) {
  auto a = GameObject::Create("a");
  a->AddComponent<Marker>(7);
  a->SetActive(false);
  EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
  ASSERT_NE(FindObjectOfType<Marker>(true), nullptr);
  a->SetActive(true);
  Destroy(a);
  EXPECT_EQ(FindObjectOfType<Marker>(true), nullptr) << "destroyed objects are gone at once";
}

TEST_F(SceneTest, DataResourcesAreMadeOnceAndTyped) {
  int made = 0;
  Resources::RegisterData<std::string>("Test/Text", [&] {
    ++made;
    return std::make_shared<std::string>("hello");
  });
  EXPECT_EQ(*Resources::Load<std::string>("Test/Text"), "hello");
  EXPECT_EQ(Resources::Load<std::string>("Test/Text"), Resources::Load<std::string>("Test/Text"));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(Resources::Load<int>("Test/Text"), nullptr) << "another type is not that resource";
  Resources::Unregister("Test/Text");
  EXPECT_FALSE(Resources::Has("Test/Text"));
}

// Every walk of the whole scene counts, and a frame's count reaches the debug log once a
// second as the most any of that second's frames made.
struct WalkCase {
  const char* what;
  std::function<void()> walk;
};

TEST_F(SceneTest, EveryWholeSceneWalkIsCountedPerFrame) {
  const std::vector<WalkCase> cases = {
      {"FindObjectOfType", [] { (void)FindObjectOfType<Marker>(); }},
      {"FindObjectsOfType", [] { (void)FindObjectsOfType<Marker>(true); }},
      {"GameObject::Find", [] { (void)GameObject::Find("nowhere"); }},
      {"GameObject::FindWithTag", [] { (void)GameObject::FindWithTag("none"); }},
      {"GetRootGameObjects", [] { (void)SceneManager::GetActiveScene().rootCount(); }},
  };
  for (const WalkCase& c : cases) {
    Engine::Reset();
    auto go = GameObject::Create("walker");
    Probe* probe = go->AddComponent<Probe>();
    Engine::StepFrame();
    Engine::StepFrame();
    EXPECT_EQ(Engine::sceneWalksLastFrame(), 0) << c.what;
    probe->update = [&c](Probe&) { c.walk(); };
    Engine::StepFrame();
    c.walk();  // after the frame's update, as a draw would: the same frame's
    Engine::StepFrame();
    EXPECT_EQ(Engine::sceneWalksLastFrame(), 2) << c.what;
  }
}

TEST_F(SceneTest, TheWalkCountReachesTheDebugLogOnceASecond) {
  LogCapture logs;
  const bool debug = Log::debugEnabled();
  Log::SetDebugEnabled(true);
  auto go = GameObject::Create("walker");
  int walksThisFrame = 0;
  go->AddComponent<Probe>()->update = [&](Probe&) {
    for (int i = 0; i < walksThisFrame; ++i) (void)FindObjectOfType<Marker>();
  };
  std::vector<std::string> counts;
  for (int frame = 0; frame < 3 * 60; ++frame) {
    // One frame of the second second walks three times.
    walksThisFrame = frame == 90 ? 3 : 0;
    Engine::StepFrame();
  }
  Log::SetDebugEnabled(debug);
  for (const LogCapture::Line& line : logs.lines())
    if (line.level == LogLevel::Debug && line.text.rfind("scene walks per frame ", 0) == 0) counts.push_back(line.text);
  EXPECT_EQ(counts, (std::vector<std::string>{"scene walks per frame 0", "scene walks per frame 3",
                                              "scene walks per frame 0"}));
}
