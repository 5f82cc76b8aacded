// Every screen of the shipped main scene, shown as the game shows it (its
// panel objects switched on), laid out on small, large, narrow, tall and
// landscape screens: no two visible controls overlap and none leaves the screen.
//
// What counts as a control: an object with a button, a text with something to
// say, or a picture that can be seen. A full-screen backdrop is not one (it is
// the screen's background, and it hides whatever was drawn before it), and the
// parts of one control (a button's label, a slot's key, a bar's fill lying
// wholly inside its sibling bar) do not count against each other.
#include "engine/app/headless_driver.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/app/game_app.h"
#include "shipped_screens.h"
#include "shipped_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace integration_test {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec2;

struct Box {
  Vec2 lo, hi;
  bool Overlaps(const Box& o, float slack) const {
    return lo.x + slack < o.hi.x && o.lo.x + slack < hi.x && lo.y + slack < o.hi.y && o.lo.y + slack < hi.y;
  }
  bool Inside(const Box& o) const {
    return lo.x >= o.lo.x - 0.5f && lo.y >= o.lo.y - 0.5f && hi.x <= o.hi.x + 0.5f && hi.y <= o.hi.y + 0.5f;
  }
};

struct Control {
  GameObject* go;
  Box box;
  std::string path;
  bool sheet = false;  // an opaque strip from side to side that what follows may lie on
};

std::string PathOf(GameObject& go) {
  std::string p = go.name();
  for (Transform* t = go.transform().parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
  return p;
}

bool IsAncestor(const GameObject& a, const GameObject& b) {
  for (Transform* t = b.transform().parent(); t; t = t->parent())
    if (&t->gameObject() == &a) return true;
  return false;
}


struct ScreenSize {
  int w, h;
};
// Portrait phones from small to tall, a narrow window, and a landscape window.
const ScreenSize kSizes[] = {{360, 640}, {540, 960}, {1080, 1920}, {1440, 3200}, {360, 1000}, {1920, 1080}};

class ScreenLayout : public testing::Test {
 protected:
  void SetUp() override { folder_ = OpenShippedSession("pellomar-layout"); }
  void TearDown() override { CloseShippedSession(driver_, folder_); }

  GameObject* At(const std::string& path) { return FindByPath(driver_.world(), path); }

  // The visible controls in drawing order; a full-screen backdrop hides what was drawn before it.
  std::vector<Control> VisibleControls(int w, int h) {
    std::vector<Control> out;
    std::vector<engine::Canvas*> canvases;
    for (Transform* root : driver_.world().roots()) {
      auto visit = [&](auto& self, Transform& t) -> void {
        if (auto* c = t.gameObject().GetComponent<engine::Canvas>()) canvases.push_back(c);
        for (size_t i = 0; i < t.childCount(); ++i) self(self, *t.GetChild(i));
      };
      visit(visit, *root);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](engine::Canvas* a, engine::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (engine::Canvas* canvas : canvases) {
      if (!canvas->gameObject().activeInHierarchy()) continue;
      auto visit = [&](auto& self, Transform& t) -> void {
        GameObject& go = t.gameObject();
        if (!go.activeInHierarchy()) return;
        if (auto* rt = go.GetComponent<engine::RectTransform>(); rt && &go != &canvas->gameObject()) {
          engine::Vec3 c[4];
          rt->GetWorldCorners(c);
          const Box box{{std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y)},
                        {std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)}};
          auto* image = go.GetComponent<engine::Image>();
          auto* text = go.GetComponent<engine::Text>();
          auto* button = go.GetComponent<engine::Button>();
          const bool seen = (image && image->isActiveAndEnabled() && image->color.a > 0.02f) ||
                            (text && text->isActiveAndEnabled() && !text->text.empty()) ||
                            (button && button->isActiveAndEnabled());
          const float fw = static_cast<float>(w), fh = static_cast<float>(h);
          const bool fullScreen = box.lo.x <= 1 && box.lo.y <= 1 && box.hi.x >= fw - 1 && box.hi.y >= fh - 1;
          // A button stands for its parts: its label is not a control of its own.
          Transform* up = t.parent();
          const bool partOfButton = up && up->gameObject().GetComponentInParent<engine::Button>() != nullptr;
          const bool opaque = image && image->isActiveAndEnabled() && image->color.a >= 0.5f;
          const bool sheet = !fullScreen && opaque && !button && box.lo.x <= 1 && box.hi.x >= fw - 1;
          if (fullScreen) {
            // A backdrop: what lies under it is not on this screen.
            if (image && image->isActiveAndEnabled() && (image->color.a >= 0.5f || image->raycastTarget)) out.clear();
          } else if (sheet) {
            // A sheet from side to side hides what was drawn under it; what comes
            // after lies wholly on it or clear of it.
            std::erase_if(out, [&](const Control& under) { return under.box.Overlaps(box, 0.5f); });
            out.push_back({&go, box, PathOf(go), true});
          } else if (seen && !partOfButton) {
            out.push_back({&go, box, PathOf(go)});
          }
        }
        for (size_t i = 0; i < t.childCount(); ++i) self(self, *t.GetChild(i));
      };
      visit(visit, canvas->transform());
    }
    return out;
  }

  void Show(const ScreenState& s) { ShowScreen(driver_.world(), s); }

  engine::HeadlessDriver driver_;
  std::filesystem::path folder_;
};

TEST_F(ScreenLayout, NoScreenHasOverlappingControlsOrControlsOffTheScreen) {
  std::ostringstream err;
  ASSERT_TRUE(game::GameApp::LoadMainScene(driver_.world(), err)) << err.str();
  driver_.Step();
  for (const ScreenSize& size : kSizes) {
    driver_.SetScreen(size.w, size.h);
    for (const ScreenState& screen : kScreens) {
      const std::string where = std::string(screen.name) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
      Show(screen);
      driver_.world().GetSystem<engine::CanvasSystem>().Layout();
      const std::vector<Control> controls = VisibleControls(size.w, size.h);
      EXPECT_GE(controls.size(), 1u) << where << ": nothing shows";
      // PELLOMAR_LAYOUT_DUMP=1 lists what counts on each screen, to see why a layout passes or fails.
      if (std::getenv("PELLOMAR_LAYOUT_DUMP"))
        for (const Control& c : controls)
          std::printf("%s: %s (%.0f, %.0f) - (%.0f, %.0f)\n", where.c_str(), c.path.c_str(), c.box.lo.x, c.box.lo.y,
                      c.box.hi.x, c.box.hi.y);
      const float w = static_cast<float>(size.w), h = static_cast<float>(size.h);
      for (const Control& c : controls)
        EXPECT_TRUE(c.box.lo.x >= -0.5f && c.box.lo.y >= -0.5f && c.box.hi.x <= w + 0.5f && c.box.hi.y <= h + 0.5f)
            << where << ": " << c.path << " leaves the screen (" << c.box.lo.x << ", " << c.box.lo.y << ") - ("
            << c.box.hi.x << ", " << c.box.hi.y << ")";
      for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
          const Control &a = controls[i], &b = controls[j];
          if (IsAncestor(*a.go, *b.go) || IsAncestor(*b.go, *a.go)) continue;
          engine::Button* owner = a.go->GetComponentInParent<engine::Button>();
          if (owner && owner == b.go->GetComponentInParent<engine::Button>()) continue;
          // Layers of one widget: a bar and its fill, a card and its picture.
          const bool siblings = a.go->transform().parent() == b.go->transform().parent();
          if (siblings && (a.box.Inside(b.box) || b.box.Inside(a.box))) continue;
          if ((a.sheet && b.box.Inside(a.box)) || (b.sheet && a.box.Inside(b.box))) continue;
          EXPECT_FALSE(a.box.Overlaps(b.box, 0.5f)) << where << ": " << a.path << " overlaps " << b.path;
        }
    }
  }
}

}  // namespace
}  // namespace integration_test
