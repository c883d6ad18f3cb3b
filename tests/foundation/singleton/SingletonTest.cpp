// Scene singletons, the global host's base and data asset singletons.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Scene.h"
#include "foundation/singleton/DataAssetSingleton.h"
#include "foundation/singleton/SceneSingleton.h"
#include "foundation/singleton/Singleton.h"
#include "shared/FreshFoundation.h"
#include "shared/TempDir.h"

using engine::LogCapture;
using engine::LogLevel;

namespace SingletonTests {

class Templated : public ZarnothUtils::SceneSingleton<Templated> {
 public:
  static constexpr ZarnothUtils::TemplateAttribute templateAttribute{"Tests/Templated"};
  int inits = 0;
  int value = 0;

 protected:
  void Init() override { ++inits; }
};

class Bare : public ZarnothUtils::SceneSingleton<Bare> {
 public:
  int inits = 0;

 protected:
  void Init() override { ++inits; }
};

class MissingTemplate : public ZarnothUtils::SceneSingleton<MissingTemplate> {
 public:
  static constexpr ZarnothUtils::TemplateAttribute templateAttribute{"Tests/NoSuchTemplate"};
  int inits = 0;

 protected:
  void Init() override { ++inits; }
};

class WrongTemplate : public ZarnothUtils::SceneSingleton<WrongTemplate> {
 public:
  static constexpr ZarnothUtils::TemplateAttribute templateAttribute{"Tests/WrongTemplate"};
};

class ThrowingTemplate : public ZarnothUtils::SceneSingleton<ThrowingTemplate> {
 public:
  static constexpr ZarnothUtils::TemplateAttribute templateAttribute{"Tests/ThrowingTemplate"};
};

// Makes its own rig, named as it likes, even though it also names a template.
class OwnRig : public ZarnothUtils::SceneSingleton<OwnRig> {
 public:
  static constexpr ZarnothUtils::TemplateAttribute templateAttribute{"Tests/Templated"};
  static inline int made = 0;
  int inits = 0;
  static engine::Handle<engine::GameObject> CreateInstanceObject() {
    ++made;
    auto go = engine::GameObject::Create("rig built here");
    go->AddComponent<OwnRig>();
    return go;
  }

 protected:
  void Init() override { ++inits; }
};

class Host : public Singleton<Host> {
 public:
  int inits = 0;

 protected:
  void OnInit() override {
    ++inits;
    Singleton<Host>::OnInit();
  }
};

struct Palette : DataAssetSingleton<Palette> {
  int colours = 0;
};
struct MissingAsset : DataAssetSingleton<MissingAsset> {};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Resources::Register("Tests/Templated", [] {
      auto go = engine::GameObject::Create("template root");
      go->AddComponent<Templated>()->value = 5;
      return go;
    });
    engine::Resources::Register("Tests/WrongTemplate", [] { return engine::GameObject::Create("no component"); });
    engine::Resources::Register("Tests/ThrowingTemplate", []() -> engine::Handle<engine::GameObject> {
      throw std::runtime_error("template broke");
    });
  }
  void TearDown() override { engine::Engine::Reset(); }

  template <class T>
  static T* Place(const std::string& name) {
    auto go = engine::GameObject::Create(name);
    return go->AddComponent<T>();
  }
};

TEST_F(SingletonTest, FirstAccessInstantiatesTheTemplateOnce) {
  Templated* first = Templated::instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->value, 5);
  EXPECT_EQ(first->inits, 1);
  EXPECT_EQ(first->gameObject().name, "SingletonTests.Templated");
  EXPECT_EQ(Templated::instance(), first);
  EXPECT_EQ(engine::FindObjectsOfType<Templated>().size(), 1u);
  EXPECT_EQ(first->inits, 1);
}

TEST_F(SingletonTest, BareCreationIsLogged) {
  LogCapture log;
  EXPECT_FALSE(Bare::hasInstance());
  EXPECT_EQ(Bare::weakInstance(), nullptr);
  Bare* b = Bare::instance();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->gameObject().name, "SingletonTests.Bare");
  EXPECT_EQ(b->inits, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Creating SingletonTests.Bare."));
  EXPECT_TRUE(Bare::hasInstance());
}

TEST_F(SingletonTest, PlacedObjectIsUsedAndANewcomerStaysUnregistered) {
  Bare* placed = Place<Bare>("placed");
  EXPECT_EQ(placed->inits, 1);  // registered on waking
  EXPECT_EQ(Bare::instance(), placed);
  Bare* second = Place<Bare>("second");
  EXPECT_EQ(second->inits, 0);
  EXPECT_EQ(Bare::instance(), placed);
  EXPECT_FALSE(second->IsDestroyed());

  engine::Destroy(&second->gameObject());
  engine::Engine::StepFrame();
  EXPECT_EQ(Bare::weakInstance(), placed);

  Bare* third = Place<Bare>("third");
  engine::Destroy(&placed->gameObject());
  EXPECT_FALSE(Bare::hasInstance());  // destroyed counts as none at once
  EXPECT_EQ(Bare::instance(), third);
  EXPECT_EQ(third->inits, 1);
  engine::Engine::StepFrame();  // the first one's destruction handler must not clear the new one
  EXPECT_EQ(Bare::weakInstance(), third);
}

TEST_F(SingletonTest, BrokenTemplatesAreReportedAndRegisterNothing) {
  struct Case {
    const char* name;
    bool (*access)();
    const char* message;
  };
  const Case cases[] = {
      {"missing", [] { return MissingTemplate::instance() != nullptr || MissingTemplate::hasInstance(); },
       "'Tests/NoSuchTemplate' does not exist"},
      {"no component", [] { return WrongTemplate::instance() != nullptr || WrongTemplate::hasInstance(); },
       "has no component SingletonTests.WrongTemplate"},
      {"throws", [] { return ThrowingTemplate::instance() != nullptr || ThrowingTemplate::hasInstance(); },
       "template broke"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_FALSE(c.access());
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "although the TemplateAttribute was set"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
  }
  engine::Engine::StepFrame();
  EXPECT_EQ(engine::GameObject::Find("no component"), nullptr);  // the unusable copy is not left behind
}

TEST_F(SingletonTest, ATypeThatMakesItsOwnObjectKeepsItsNameAndIsMadeAgainAfterDestruction) {
  OwnRig::made = 0;
  LogCapture log;
  OwnRig* first = OwnRig::instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name, "rig built here");
  EXPECT_EQ(first->inits, 1);
  EXPECT_EQ(OwnRig::instance(), first);
  EXPECT_EQ(OwnRig::made, 1);
  EXPECT_EQ(log.Count(LogLevel::Info), 0);  // no bare-creation line, no template read

  engine::Destroy(&first->gameObject());
  EXPECT_FALSE(OwnRig::hasInstance());
  OwnRig* second = OwnRig::instance();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(OwnRig::made, 2);
  engine::Engine::StepFrame();
  EXPECT_EQ(OwnRig::weakInstance(), second);
}

TEST_F(SingletonTest, GlobalBaseCreatesAKeptObjectWithOnInit) {
  LogCapture log;
  Host* host = Host::Instance();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->gameObject().name, "(singleton) SingletonTests.Host");
  EXPECT_EQ(host->inits, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "Singleton<T>.OnInit - Type=SingletonTests.Host"));
  EXPECT_EQ(Host::Instance(), host);
  EXPECT_EQ(host->inits, 1);

  engine::SceneManager::RegisterScene("SingletonTestScene", [] {});
  ASSERT_TRUE(engine::SceneManager::LoadScene("SingletonTestScene"));
  EXPECT_EQ(Host::Instance(), host);
  EXPECT_FALSE(host->IsDestroyed());
}

TEST_F(SingletonTest, GlobalBaseWithTwoObjectsReportsAndSkipsOnInit) {
  Host* a = Place<Host>("a");
  Host* b = Place<Host>("b");
  LogCapture log;
  EXPECT_EQ(Host::Instance(), a);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                           "Reopenning the scene might fix it."));
  EXPECT_EQ(a->inits, 0);
  EXPECT_EQ(b->inits, 0);
}

TEST_F(SingletonTest, GlobalBaseReturnsNullOnceQuitting) {
  const testkit::TempDir dataDir("singleton-quit");
  const std::string previous = engine::Application::PersistentDataPath();
  engine::Application::SetPersistentDataPath(dataDir.string());
  ASSERT_NE(Host::Instance(), nullptr);
  {
    LogCapture log;
    engine::Engine::Shutdown();
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "(singleton) SingletonTests.Host"));
  }
  LogCapture log;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Host::Instance(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "[Singleton] Instance 'SingletonTests.Host' already destroyed on application quit. Won't "
                           "create again - returning null."));
  engine::Engine::Reset();
  engine::Application::SetPersistentDataPath(previous);
}

// The registered instances are the installed record's: a fresh record registers the objects
// still in the scene anew (their Init runs again) and makes no second one.
TEST_F(SingletonTest, AFreshRecordRegistersTheSceneObjectsAnew) {
  Bare* bare = Bare::instance();
  Host* host = Host::Instance();
  ASSERT_NE(bare, nullptr);
  ASSERT_NE(host, nullptr);
  glimra::testkit::FreshFoundation();
  EXPECT_FALSE(Bare::hasInstance());
  EXPECT_EQ(Bare::instance(), bare);
  EXPECT_EQ(bare->inits, 2);
  EXPECT_EQ(Host::Instance(), host);
  EXPECT_EQ(host->inits, 2);
  EXPECT_EQ(engine::FindObjectsOfType<Bare>().size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<Host>().size(), 1u);
}

TEST_F(SingletonTest, DataAssetIsLoadedByItsTypeName) {
  {
    LogCapture log;
    EXPECT_EQ(MissingAsset::Instance(), nullptr);
    EXPECT_EQ(MissingAsset::Instance(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);  // looked for again at every access
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "[DataAssetSingleton] No instance of SingletonTests.MissingAsset found!"));
  }
  int made = 0;
  engine::Resources::RegisterData<Palette>("SingletonTests.Palette", [&made] {
    ++made;
    auto p = std::make_shared<Palette>();
    p->colours = 12;
    return p;
  });
  auto palette = Palette::Instance();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->colours, 12);
  EXPECT_EQ(Palette::Instance(), palette);
  EXPECT_EQ(made, 1);
}

}  // namespace SingletonTests
