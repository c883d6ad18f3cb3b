// Transforms: world placement through parents, kept world values, shift-only links' bits, reparenting, refused
// cycles, child order and paths, Euler round trips.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "EngineTest.h"
#include "core/Log.h"
#include "core/Math.h"

using namespace engine;

namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
  // The bound is inclusive and taken per axis, not on the distance between the points. A NaN on
  // any axis makes its comparison false, so it counts as a mismatch rather than slipping through.
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

}  // namespace

// The child is attached before the parent gets its placement, so its world values have to come
// from what the parent holds when asked, not from what it held at attachment.
TEST_F(EngineTest, WorldPlacementComposesThroughParents) {
  auto root = GameObject::Create("root");
  auto child = GameObject::Create("child");
  Transform& r = root->transform();
  Transform& c = child->transform();
  c.SetParent(&r, false);
  r.SetLocalPosition({10, 0, 0});
  r.SetLocalRotation(Quaternion::Euler(0, 0, 90));
  r.SetLocalScale({2, 2, 2});
  c.SetLocalPosition({1, 0, 0});
  // Traced from the child outward: (1, 0, 0) times 2 is (2, 0, 0), a quarter turn about z makes it
  // (0, 2, 0), and the parent's shift gives (10, 2, 0). Scaling or turning after the shift would
  // also move the 10.
  EXPECT_TRUE(Near(c.position(), {10, 2, 0})) << "scaled by 2, turned a quarter about z, moved by 10";
  EXPECT_TRUE(Near(r.InverseTransformPoint(c.position()), {1, 0, 0}));
  EXPECT_TRUE(Near(c.lossyScale(), {2, 2, 2}));
  EXPECT_NEAR(c.eulerAngles().z, 90.0f, 1e-3f);

  // Setting a world position has to run the parent's steps backwards to find the local one: the
  // origin minus (10, 0, 0) is (-10, 0, 0), turned back a quarter it is (0, 10, 0), and divided by
  // 2 it is (0, 5, 0).
  c.SetPosition({0, 0, 0});
  EXPECT_TRUE(Near(c.localPosition(), {0, 5, 0}));
  EXPECT_TRUE(Near(c.position(), {0, 0, 0}));
}

// Walks one object through two parents with SetParent's default, which recomputes the local
// values, and then through a move with false, which leaves the local values alone and lets the
// world placement change.
TEST_F(EngineTest, ReparentingKeepsWorldPlacementUnlessAskedNot) {
  auto a = GameObject::Create("a");
  auto b = GameObject::Create("b");
  auto x = GameObject::Create("x");
  a->transform().SetPosition({5, 0, 0});
  b->transform().SetPosition({0, 3, 0});
  b->transform().SetRotation(Quaternion::Euler(0, 0, 45));
  x->transform().SetPosition({1, 1, 0});

  // The world position stays at (1, 1, 0), so the local one becomes the difference to the parent
  // at (5, 0, 0): (-4, 1, 0).
  x->transform().SetParent(&a->transform());
  EXPECT_TRUE(Near(x->transform().position(), {1, 1, 0}));
  EXPECT_TRUE(Near(x->transform().localPosition(), {-4, 1, 0}));

  // The new parent is turned by 45 degrees, so keeping the world rotation at none means the object
  // must take on a local turn of -45 degrees about z. The angle between the two rotations is
  // checked, in degrees, instead of their components.
  x->transform().SetParent(&b->transform());
  EXPECT_TRUE(Near(x->transform().position(), {1, 1, 0}));
  EXPECT_NEAR(Quaternion::Angle(x->transform().rotation(), Quaternion::identity()), 0.0f, 1e-2f);

  // Read before the move, because this is the value that must survive it. Under the parent at (0,
  // 3, 0) turned by 45 degrees it is about (-0.707, -2.121, 0), so a recomputed local position
  // would show up at once.
  Vector3 local = x->transform().localPosition();
  x->transform().SetParent(&a->transform(), false);
  EXPECT_TRUE(Near(x->transform().localPosition(), local));
  // A move must also take the object off the old parent's list: after two visits to "a" and one to
  // "b", one entry is left in total.
  EXPECT_EQ(a->transform().childCount(), 1);
  EXPECT_EQ(b->transform().childCount(), 0);
  EXPECT_EQ(a->transform().Find("x"), &x->transform());
}

// World values kept between queries follow every change, bit for bit: each step changes one link
// of a kept four-deep chain, and every link must read exactly what a fresh copy of the chain
// (never asked before) gives, the changed link itself included (a shift keeps its world rotation
// and a turn its world position).
TEST_F(EngineTest, KeptWorldValuesFollowEveryChange) {
  // The local values of one link, enough to rebuild it elsewhere.
  struct Link {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  // What is compared per link. Scale is left out here, though a scaled link still shows through
  // the positions below it.
  struct World {
    Vector3 position;
    Quaternion rotation;
  };
  // Builds a throwaway chain from local values, root first, and asks for world values only once
  // all the links are set. Nothing can have been kept from an earlier state, which makes its
  // answers the reference for the kept chain.
  auto fresh = [](const std::vector<Link>& links) {
    std::vector<Handle<GameObject>> chain;
    for (const Link& l : links) {
      chain.push_back(GameObject::Create("copy"));
      // The new link is already in the vector, so its parent sits at size - 2, and the first link
      // stays a root. Passing false matters: the local values are assigned right after and must
      // not be mixed with a recomputed placement.
      if (chain.size() > 1) chain.back()->transform().SetParent(&chain[chain.size() - 2]->transform(), false);
      chain.back()->transform().SetLocalPosition(l.position);
      chain.back()->transform().SetLocalRotation(l.rotation);
      chain.back()->transform().SetLocalScale(l.scale);
    }
    std::vector<World> out;
    for (auto& g : chain) out.push_back({g->transform().position(), g->transform().rotation()});
    // The world values were copied out above, so the copies can go. Leaving them would add another
    // chain to the scene with each change tried.
    for (auto& g : chain) Destroy(g.Get());
    return out;
  };
  // Stands apart from the chain until the "root given a parent" step. It is already shifted and
  // turned by then, so attaching the chain with false changes the world values of the links below.
  auto other = GameObject::Create("other");
  other->transform().SetLocalPosition({-3, 7, 1});
  other->transform().SetLocalRotation(Quaternion::Euler(10, 20, 30));
  // The links differ in shift and turn: link 0 sits at (1.5, 0, 0) turned 17 degrees about z, link
  // 3 at (1.5, 0.75, 0) turned 15 about y and 50 about z. A value taken from the wrong link would
  // therefore not match by chance.
  std::vector<Handle<GameObject>> kept;
  for (int i = 0; i < 4; ++i) {
    kept.push_back(GameObject::Create("kept"));
    if (i) kept.back()->transform().SetParent(&kept[i - 1]->transform(), false);
    kept.back()->transform().SetLocalPosition({1.5f, 0.25f * i, 0});
    kept.back()->transform().SetLocalRotation(Quaternion::Euler(0, 5.0f * i, 17.0f + 11.0f * i));
  }
  Transform& leaf = kept[3]->transform();
  // Lists the links root first and puts the chain's outside parent in front once there is one, so
  // the list grows from four to five. It looks just one level up, which suffices while "other"
  // stays a root. Call it again after a change, since an earlier list may lack the new root.
  auto chain = [&] {
    std::vector<const Transform*> out;
    if (const Transform* first = kept[0]->transform().parent()) out.push_back(first);
    for (auto& g : kept) out.push_back(&g->transform());
    return out;
  };
  // The order counts, because each change acts on the state the earlier ones left: the steps on
  // the new parent need the reparenting step before them, and the leaf's world setters run under a
  // middle link that is already scaled unevenly. "nothing" comes first to check the untouched
  // chain.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"nothing", [] {}},
      {"root moved",
       [&] {
         kept[0]->transform().SetLocalPosition({4, -2, 0.5f});
       }},
      {"middle turned in the world", [&] { kept[1]->transform().SetRotation(Quaternion::Euler(0, 0, 73)); }},
      {"middle turned", [&] { kept[2]->transform().SetLocalRotation(Quaternion::Euler(0, 30, -12)); }},
      {"middle scaled",
       [&] {
         kept[2]->transform().SetLocalScale({2, 0.5f, 1});
       }},
      {"middle placed in the world",
       [&] {
         kept[2]->transform().SetPosition({9, 9, 0});
       }},
      {"middle moved",
       [&] {
         kept[1]->transform().SetLocalPosition({-0.75f, 2, 0.125f});
       }},
      {"leaf turned", [&] { leaf.SetLocalRotation(Quaternion::Euler(0, 0, -40)); }},
      {"leaf placed in the world",
       [&] {
         leaf.SetPosition({-5, 1, 2});
       }},
      {"leaf turned in the world", [&] { leaf.SetRotation(Quaternion::Euler(15, 0, 95)); }},
      {"root given a parent", [&] { kept[0]->transform().SetParent(&other->transform(), false); }},
      {"new parent turned", [&] { other->transform().SetLocalRotation(Quaternion::Euler(0, 0, 120)); }},
      {"new parent moved",
       [&] {
         other->transform().SetPosition({1, -1, 3});
       }},
  };
  for (const auto& [what, change] : changes) {
    // Asked before the change too, so every link holds kept values.
    for (const Transform* t : chain()) (void)t->position(), (void)t->rotation();
    change();
    // The local values are read back after the change instead of being written into the table,
    // because the world setters work out their own. The copy then starts from exactly what the
    // setter stored.
    std::vector<Link> links;
    for (const Transform* t : chain()) links.push_back({t->localPosition(), t->localRotation(), t->localScale()});
    const std::vector<World> want = fresh(links);
    const std::vector<const Transform*> got = chain();
    // Fatal, because the loop below indexes both lists with the same i.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
      // Compared with plain equality and no tolerance: a kept value that was updated by a
      // different sequence of float operations than a fresh walk uses would differ in the last
      // place and fail.
      const Vector3 p = got[i]->position();
      const Quaternion r = got[i]->rotation();
      EXPECT_EQ(p.x, want[i].position.x) << what << ", link " << i;
      EXPECT_EQ(p.y, want[i].position.y) << what << ", link " << i;
      EXPECT_EQ(p.z, want[i].position.z) << what << ", link " << i;
      EXPECT_EQ(r.x, want[i].rotation.x) << what << ", link " << i;
      EXPECT_EQ(r.y, want[i].rotation.y) << what << ", link " << i;
      EXPECT_EQ(r.z, want[i].rotation.z) << what << ", link " << i;
      EXPECT_EQ(r.w, want[i].rotation.w) << what << ", link " << i;
    }
  }
}

TEST_F(EngineTest, ParentingUnderOwnDescendantIsRefused) {
  // Must exist before the calls whose errors it is to count.
  LogCapture logs;
  auto a = GameObject::Create("a");
  auto b = GameObject::Create("b");
  b->transform().SetParent(&a->transform());
  // "b" already hangs under "a", so this would close a loop, and a walk up the parents would never
  // reach a root. The call is refused with one logged error and "a" stays a root.
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  // An object as its own parent is the shortest loop. The errors were counted before this call, so
  // only the unchanged parent is checked for it.
  a->transform().SetParent(&a->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST_F(EngineTest, ChildOrderAndPathLookup) {
  auto root = GameObject::Create("root");
  std::vector<Handle<GameObject>> kids;
  for (const char* n : {"k0", "k1", "k2"}) {
    kids.push_back(GameObject::Create(n));
    kids.back()->transform().SetParent(&root->transform());
  }
  auto deep = GameObject::Create("deep");
  deep->transform().SetParent(&kids[1]->transform());
  // A path is followed one name per level, split at the slash, starting among the children and not
  // at the object itself. A name that isn't found gives null, even when the part before it exists.
  EXPECT_EQ(root->transform().Find("k1/deep"), &deep->transform());
  EXPECT_EQ(root->transform().Find("k1/none"), nullptr);
  // The order goes from k0, k1, k2 to k2, k0, k1: the others move back one place and keep their
  // order, which puts k0 at index 1.
  kids[2]->transform().SetAsFirstSibling();
  EXPECT_EQ(root->transform().GetChild(0), &kids[2]->transform());
  EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 1);
  // An index past the last child gives null, so callers may probe without asking for the count.
  EXPECT_EQ(root->transform().GetChild(5), nullptr);
  // Five counts the root's own Transform as well as the three children and the grandchild.
  EXPECT_EQ(root->GetComponentsInChildren<Transform>().size(), 5u);
}

// Euler angles round trip through quaternions (degrees, z then x then y).
class EulerRoundTrip : public ::testing::TestWithParam<Vector3> {};

// The rotations are compared, not the angles, since different triples can describe one rotation:
// with x at 90 or -90 the y and z turns share an axis, and negative angles come back between 0 and
// 360.
TEST_P(EulerRoundTrip, QuaternionGivesBackTheSameRotation) {
  Quaternion q = Quaternion::Euler(GetParam());
  Quaternion back = Quaternion::Euler(q.eulerAngles());
  EXPECT_LT(Quaternion::Angle(q, back), 0.05f);
  // Z first, then X, then Y, applied to vectors.
  Vector3 v{0.3f, -0.7f, 0.2f};
  // The innermost product touches the vector first, so the nesting reads from the inside out: z,
  // then x, then y.
  Vector3 expected = Quaternion::AngleAxis(GetParam().y, Vector3::up()) *
                     (Quaternion::AngleAxis(GetParam().x, Vector3::right()) *
                      (Quaternion::AngleAxis(GetParam().z, Vector3::forward()) * v));
  EXPECT_TRUE(Near(q * v, expected));
}

// The two rows with x at 90 and -90 are those where y and z can't be told apart. The others cover
// single axes, a turn beyond 180 and mixed signs.
INSTANTIATE_TEST_SUITE_P(
    Engine, EulerRoundTrip,
    ::testing::Values(Vector3{0, 0, 0}, Vector3{0, 0, 90}, Vector3{30, 0, 0}, Vector3{0, 200, 0}, Vector3{10, 20, 30},
                      Vector3{-45, 120, -170}, Vector3{90, 30, 0}, Vector3{-90, 0, 45}),
    // "X-45 Y120 Z-170" is named Xm45_Y120_Zm170.
    [](const ::testing::TestParamInfo<Vector3>& info) {
      // Test names may hold only letters, digits and underscores, hence "m" for a minus. The
      // fraction is cut off, so two rows that differ only behind the decimal point would get the
      // same name, which the framework rejects.
      auto axis = [](const char* name, float degrees) {
        return std::string(name) + (degrees < 0 ? "m" : "") + std::to_string(static_cast<int>(std::abs(degrees)));
      };
      return axis("X", info.param.x) + "_" + axis("Y", info.param.y) + "_" + axis("Z", info.param.z);
    });

TEST(EngineMath, EulerAnglesAreInZeroTo360) {
  Vector3 e = Quaternion::Euler(0, 0, -90).eulerAngles();
  EXPECT_NEAR(e.z, 270.0f, 1e-3f);
  EXPECT_NEAR(e.x, 0.0f, 1e-3f);
}

// A link that only shifts is added without its turn and scale being applied; every world query
// must still give exactly the general walk's bits, signed zeros included, for links that shift
// by zeros of either sign and points with zeros of either sign, under turned and scaled links.
TEST_F(EngineTest, ShiftOnlyLinksGiveTheGeneralWalksBits) {
  // The local values of one link, as the table below lists them.
  struct Link {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  // The two compare equal with ==, yet their x, y and z differ in the sign bit. A shortcut that
  // recognises "no turn" by value meets both.
  const Quaternion none = Quaternion::identity(), negativeNone{-0.0f, -0.0f, -0.0f, 1};
  const Quaternion turned = Quaternion::Euler(0, 0, 37), half = Quaternion::Euler(0, 0, 180);
  const Vector3 one = Vector3::one();
  const struct Case {
    const char* what;
    std::vector<Link> links;  // root first
  } cases[] = {
      {"shifts only", {{{100, 0, 0}, none, one}, {{0, 0, -14}, none, one}, {{0, 0, 0}, none, one}}},
      {"negative-zero shifts",
       {{{-0.0f, 5, -0.0f}, none, one}, {{0, -0.0f, 0}, none, one}, {{-0.0f, -0.0f, -0.0f}, none, one}}},
      {"negative-zero no-turn", {{{3, 0, 0}, negativeNone, one}, {{0, 0, -0.0f}, negativeNone, one}}},
      {"shift under a turn", {{{1, 2, 0}, turned, one}, {{0, 0.25f, 0}, none, one}, {{0.5f, 0, 0}, none, one}}},
      {"turn under shifts", {{{0, 0, -14}, none, one}, {{115.25f, 1.75f, 0}, turned, one}, {{0, 0.15f, 0}, none, one}}},
      {"half turn makes negative zeros", {{{0, 0, 0}, half, one}, {{0, 0, 0}, none, one}, {{0, 0, 0}, none, one}}},
      {"scaled, then shifts",
       {{{0, 0, 0}, none, {1.1f, 1.1f, 1.1f}}, {{0.24f, -0.665f, 0}, none, one}, {{-0.0f, 0, 0}, none, one}}},
      {"unit scale and a turn",
       {{{2, 0, 0}, turned, {1, 0.5f, 1}}, {{0, 0, 0}, none, one}, {{0, -0.0f, 0}, none, one}}},
      {"turns at a scale of one",
       {{{1, 2, 0}, turned, one}, {{-0.0f, 0.5f, 0}, half, one}, {{0.25f, 0, 0}, turned, one}}},
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Values for which leaving out a multiplication can show: zero times infinity is NaN where a
  // bare addition keeps infinity, and 3e38 is so near the float limit of about 3.4e38 that
  // doubling it overflows.
  const Vector3 points[] = {{0, 0, 0},     {-0.0f, -0.0f, -0.0f}, {0.3f, -0.0f, 0},  {-1.5f, 2.25f, 0.45f},
                            {0, 0, -0.0f}, {inf, 1, 0},           {3e38f, -3e38f, 1}};
  // Comparing bit patterns tells 0.0 from -0.0, which == does not, and lets a NaN match an
  // identical NaN, which == never does.
  auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
  auto same = [&](Vector3 a, Vector3 b) {
    return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.z) == bits(b.z);
  };
  // A minus behind a number marks a set sign bit, so a mismatch in the sign alone can still be
  // read from the message.
  auto text = [](Vector3 v) {
    return "(" + std::to_string(v.x) + (std::signbit(v.x) ? "-" : "") + ", " + std::to_string(v.y) +
           (std::signbit(v.y) ? "-" : "") + ", " + std::to_string(v.z) + (std::signbit(v.z) ? "-" : "") + ")";
  };
  for (const Case& c : cases) {
    std::vector<Handle<GameObject>> chain;
    for (const Link& l : c.links) {
      chain.push_back(GameObject::Create("link"));
      if (chain.size() > 1) chain.back()->transform().SetParent(&chain[chain.size() - 2]->transform(), false);
      chain.back()->transform().SetLocalPosition(l.position);
      chain.back()->transform().SetLocalRotation(l.rotation);
      chain.back()->transform().SetLocalScale(l.scale);
    }
    const Transform& leaf = chain.back()->transform();
    for (const Vector3 point : points) {
      // The general walks: turn and scale every link, leaf to root and root to leaf.
      Vector3 world = point;
      // The index is tested before it is lowered, so the loop runs from the last link down to 0
      // and ends without using a wrapped unsigned value. Each step scales, turns and shifts, in
      // that order.
      for (size_t i = c.links.size(); i-- > 0;) {
        const Transform& t = chain[i]->transform();
        world = t.localRotation() * Vector3::Scale(t.localScale(), world) + t.localPosition();
      }
      Vector3 local = point;
      for (size_t i = 0; i < c.links.size(); ++i) {
        const Transform& t = chain[i]->transform();
        // Undoes one link in the reverse order: shift off, turn back, then divide by the scale.
        local = Quaternion::Inverse(t.localRotation()) * (local - t.localPosition());
        const Vector3 s = t.localScale();
        // An axis scaled to zero has no inverse, and the walk defines its result as 0 instead of
        // dividing.
        local = {s.x == 0 ? 0.0f : local.x / s.x, s.y == 0 ? 0.0f : local.y / s.y, s.z == 0 ? 0.0f : local.z / s.z};
      }
      EXPECT_TRUE(same(leaf.TransformPoint(point), world))
          << c.what << ": " << text(point) << " gives " << text(leaf.TransformPoint(point)) << ", the walk "
          << text(world);
      EXPECT_TRUE(same(leaf.InverseTransformPoint(point), local))
          << c.what << ": " << text(point) << " gives " << text(leaf.InverseTransformPoint(point)) << ", the walk "
          << text(local);
    }
    // Starts from the leaf's own shift and goes on with its parent. Sending a zero point through
    // the leaf would not do: 0.0 + -0.0 is 0.0, so a leaf shifted by -0.0 would lose its sign
    // before the walk began.
    Vector3 leafWorld = c.links.back().position;
    for (size_t i = c.links.size() - 1; i-- > 0;) {
      const Transform& t = chain[i]->transform();
      leafWorld = t.localRotation() * Vector3::Scale(t.localScale(), leafWorld) + t.localPosition();
    }
    EXPECT_TRUE(same(leaf.position(), leafWorld))
        << c.what << ": " << text(leaf.position()) << " vs " << text(leafWorld);
    for (auto& g : chain) Destroy(g.Get());
  }
}

// Each case gives the parents local turns, sets a world turn on the child and compares the stored
// local turn by its bits with the full formula.
TEST_F(EngineTest, SetRotationGivesTheProductsBitsWithOrWithoutTurns) {
  // The local turn a world turn sets: normalized(inverse(parent's world turn) * normalized(q)),
  // whatever shortcut the setter takes.
  const Quaternion none = Quaternion::identity(), negativeNone{-0.0f, -0.0f, -0.0f, 1};
  // Its length is 2, so it means no turn only after normalizing. A shortcut that looks at the raw
  // components would not see it as one.
  const Quaternion turned = Quaternion::Euler(0, 0, 37), unnormalized{0, 0, 0, 2};
  const struct Case {
    const char* what;
    std::vector<Quaternion> parents;  // local turns, root first; none: a root object
    Quaternion q;
  } cases[] = {
      {"no turn, root", {}, none},
      {"no turn under no turn", {none, none}, none},
      {"no turn under a turn", {none, turned}, none},
      {"no turn under a negative-zero no-turn", {negativeNone}, none},
      {"negative-zero no-turn under no turn", {none}, negativeNone},
      {"an unnormalized no-turn", {none}, unnormalized},
      {"a turn under no turn", {none}, turned},
  };
  // Takes all four components at once. The cast compiles only while a Quaternion is exactly four
  // floats in size.
  auto bits = [](Quaternion q) { return std::bit_cast<std::array<uint32_t, 4>>(q); };
  for (const Case& c : cases) {
    std::vector<Handle<GameObject>> chain;
    for (const Quaternion& r : c.parents) {
      chain.push_back(GameObject::Create("parent"));
      if (chain.size() > 1) chain.back()->transform().SetParent(&chain[chain.size() - 2]->transform(), false);
      chain.back()->transform().SetLocalRotation(r);
    }
    auto child = GameObject::Create("child");
    if (!chain.empty()) child->transform().SetParent(&chain.back()->transform(), false);
    // Starts the child off turned, so in the cases that should end with no turn, a setter that did
    // nothing would be caught.
    child->transform().SetLocalRotation(turned);
    // The world turn of the direct parent, which already holds the turns above it. With no parents
    // the identity stands in, so a root object goes through the same formula.
    const Quaternion parent = chain.empty() ? none : chain.back()->transform().rotation();
    const Quaternion want = (Quaternion::Inverse(parent) * c.q.normalized()).normalized();
    child->transform().SetRotation(c.q);
    EXPECT_EQ(bits(child->transform().localRotation()), bits(want)) << c.what;
    Destroy(child.Get());
    for (auto& g : chain) Destroy(g.Get());
  }
}
