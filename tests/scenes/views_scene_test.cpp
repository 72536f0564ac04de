// The Views scene headless, driven by clicks as a person would: the first click stops the
// tour, the buttons switch screens, a species that cannot be paid opens the popup and OK
// closes it; a species that can be paid becomes the chosen one in the top bar.
#include <gtest/gtest.h>

#include "frontend/currency_manager.h"
#include "frontend/runtime_data_handler.h"
#include "frontend/view.h"
#include "frontend/view_manager.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "scenes/views/views_scene.h"
#include "support/scratch_directory.h"

namespace dinosim {
namespace {

class ViewsSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Prefs::Initialise(data_.Path()));
        engine_ = std::make_unique<Engine>();
        BuildViewsScene(engine_->activeScene());
        ui_ = engine_->GetModule<UISystem>();
        ASSERT_NE(ui_, nullptr);
        Frames(2);
    }
    void TearDown() override {
        engine_.reset();
        Prefs::Instance() = PreferenceStore();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->RunFrame(1.0 / 60.0);
    }
    // Clicks the middle of the named node as laid out last.
    void Click(const char* path) {
        Node* node = engine_->activeScene().Find(path);
        ASSERT_NE(node, nullptr) << path;
        const UIElement* element = ui_->Find(*node);
        ASSERT_NE(element, nullptr) << path;
        ui_->InjectClick({element->rect.x + element->rect.width / 2,
                          element->rect.y + element->rect.height / 2});
        Frames(1);
    }
    std::string Current() const {
        const View* view = ViewManager::Instance()->CurrentView();
        return view ? view->viewID : "";
    }
    std::string TopBarText(const char* label) const {
        return engine_->activeScene()
            .Find(std::string("Views/TopBar/") + label + "/Text")
            ->GetComponent<UIText>()
            ->text;
    }

    test::ScratchDirectory data_;
    std::unique_ptr<Engine> engine_;
    UISystem* ui_ = nullptr;
};

TEST_F(ViewsSceneTest, ButtonsDriveTheScreensOnceAPersonClicks) {
    EXPECT_EQ(Current(), "Home");
    EXPECT_EQ(TopBarText("Name"), "ANKYLOSAURUS");
    EXPECT_EQ(TopBarText("Silver"), "5K");

    Click("Views/Home/SpeciesButton");
    Frames(45);  // the faded switch
    EXPECT_EQ(Current(), "Species");

    Click("Views/Species/Card1");  // Brachiosaurus, 40 gold: more than the balance
    EXPECT_EQ(Current(), "NotEnoughCash");
    Frames(30);
    Click("Views/NotEnoughCash/Panel/OkButton");
    EXPECT_EQ(Current(), "Species");

    Click("Views/Species/Card3");  // Dilophosaurus, paid in silver the player has
    EXPECT_EQ(TopBarText("Name"), "DILOPHOSAURUS");
    EXPECT_EQ(CurrencyManager::Instance()->silver, 5000) << "the demo spends nothing";

    Frames(600);  // the tour stopped at the first click
    EXPECT_EQ(Current(), "Species");
    Click("Views/Species/BackButton");
    Frames(45);
    EXPECT_EQ(Current(), "Home");
}

}  // namespace
}  // namespace dinosim
