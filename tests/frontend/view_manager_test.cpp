// Views and their manager: start-up, immediate and faded switching, the back stack and the
// top bar following the current view.
#include <gtest/gtest.h>

#include <map>

#include "frontend/screen_fader.h"
#include "frontend/view.h"
#include "frontend/view_manager.h"
#include "frontend_fixture.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/ui/ui_group.h"

namespace dinosim {
namespace {

// What each view heard, in order: "A+" shown, "A-" hidden, "A*" initialised.
class ViewsTest : public test::FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        Node& root = engine_->activeScene().CreateNode("Views");
        root.SetActive(false);  // set up as a scene file would, then started
        manager_ = &root.AddComponent<ViewManager>();
        topBar_ = &Add(root, "Top");
        a_ = &Add(root, "A");
        b_ = &Add(root, "B");
        popup_ = &Add(root, "Popup");
        popup_->showTopBar = false;
        manager_->_topBarView = topBar_;
        manager_->_startingView = a_;
    }

    View& Add(Node& root, const std::string& id) {
        View& view = root.CreateChild(id).AddComponent<View>();
        view.viewID = id;
        view.onInit.Subscribe([this, id] { log_ += id + "* "; });
        view.onShow.Subscribe([this, id] { log_ += id + "+ "; });
        view.onHide.Subscribe([this, id] { log_ += id + "- "; });
        return view;
    }
    void StartScene() {
        manager_->GetNode().SetActive(true);
        Frames(1);
    }
    std::string Take() { return std::exchange(log_, ""); }
    std::vector<View*> Stack() const {
        std::vector<View*> views;
        for (const auto& ref : manager_->ViewsStack()) views.push_back(ref.Get());
        return views;
    }
    // Real seconds pass in frames of 1/60 s.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

    ViewManager* manager_ = nullptr;
    View *topBar_ = nullptr, *a_ = nullptr, *b_ = nullptr, *popup_ = nullptr;
    std::string log_;
};

TEST_F(ViewsTest, StartHidesEveryViewTwiceThenShowsTheStartingViewAndTheTopBar) {
    StartScene();
    EXPECT_EQ(Take(), "Top- Top* Top- A- A* A- B- B* B- Popup- Popup* Popup- Top+ A+ ");
    EXPECT_EQ(manager_->CurrentView(), a_);
    EXPECT_TRUE(Stack().empty());
    EXPECT_TRUE(a_->IsShown());
    EXPECT_TRUE(topBar_->IsShown());
    EXPECT_FALSE(b_->IsShown());
    // Hidden views stay alive and active, with their input off.
    EXPECT_TRUE(b_->GetNode().activeInHierarchy());
    const UIGroup& hidden = *b_->group();
    EXPECT_EQ(hidden.alpha, 0);
    EXPECT_FALSE(hidden.interactable || hidden.blocksRaycasts || hidden.ignoreParentGroups);
    const UIGroup& shown = *a_->group();
    EXPECT_TRUE(shown.interactable && shown.blocksRaycasts && shown.ignoreParentGroups);
}

TEST_F(ViewsTest, ImmediateSwitchesPushRememberedViewsAndFollowShowTopBar) {
    StartScene();
    Take();
    ViewManager::Show(b_, true, 0);
    EXPECT_EQ(Take(), "A- Top+ B+ ");
    EXPECT_EQ(manager_->CurrentView(), b_);
    EXPECT_EQ(Stack(), std::vector<View*>{a_});

    ViewManager::Show(b_, true, 0);  // already current: nothing at all
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(Stack().size(), 1u);

    ViewManager::Show(popup_, false, 0);  // not remembered; it hides the top bar
    EXPECT_EQ(Take(), "B- Top- Popup+ ");
    EXPECT_EQ(Stack(), std::vector<View*>{a_});
    EXPECT_FALSE(topBar_->IsShown());

    ViewManager::Show(topBar_, true, 0);  // the top bar alone: current and stack untouched
    EXPECT_EQ(Take(), "Top+ ");
    EXPECT_EQ(manager_->CurrentView(), popup_);
    EXPECT_EQ(Stack(), std::vector<View*>{a_});
}

TEST_F(ViewsTest, BackReturnsThroughTheStackAndDoesNothingWhenItIsEmpty) {
    StartScene();
    Take();
    ViewManager::ShowLast(0);  // back from the first view
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(manager_->CurrentView(), a_);

    ViewManager::Show(b_, true, 0);
    ViewManager::Show(popup_, true, 0);
    Take();
    ViewManager::ShowLast(0);  // closing the popup shows the screen under it again
    EXPECT_EQ(Take(), "Popup- Top+ B+ ");
    ViewManager::ShowLast(0);  // back twice
    EXPECT_EQ(Take(), "B- Top+ A+ ");
    EXPECT_EQ(manager_->CurrentView(), a_);
    EXPECT_TRUE(Stack().empty());
    ViewManager::ShowLast(0);
    EXPECT_EQ(Take(), "");
}

TEST_F(ViewsTest, ADelayedShowIsCurrentAtOnceAndVisibleLaterInGameTime) {
    StartScene();
    Take();
    ViewManager::Show(b_, true, 2);
    EXPECT_EQ(manager_->CurrentView(), b_);
    EXPECT_EQ(Take(), "A- Top+ ");
    Seconds(1.9);
    EXPECT_FALSE(b_->IsShown());
    Time::SetTimeScale(0);  // frozen game time holds it back
    Seconds(1);
    EXPECT_FALSE(b_->IsShown());
    Time::SetTimeScale(1);
    Seconds(0.2);
    EXPECT_EQ(Take(), "B+ ");

    // A hide asked for meanwhile replaces a show still waiting: the view stays hidden.
    popup_->Show(1);
    popup_->Hide(0);
    Seconds(1.5);
    EXPECT_EQ(Take(), "Popup- ");
    EXPECT_FALSE(popup_->IsShown());
}

TEST_F(ViewsTest, AFadedSwitchRunsInRealTimeBehindTheFader) {
    StartScene();
    Take();
    ScreenFader& fader = *ScreenFader::Instance();
    Time::SetTimeScale(0);  // a frozen game still fades
    ViewManager::ShowWithTransition(b_, true);
    EXPECT_TRUE(manager_->isTransitionRunning);
    Seconds(0.15);
    EXPECT_GT(fader.Opacity(), 0.3f);
    EXPECT_EQ(manager_->CurrentView(), a_) << "the switch waits for the fade out";
    EXPECT_TRUE(fader.canvasGroup->blocksRaycasts) << "no presses through a fade";

    // Asked for during the fade: dropped, not queued.
    ViewManager::ShowWithTransition(popup_, true);
    Seconds(0.15);
    EXPECT_EQ(Take(), "A- Top+ B+ ");
    EXPECT_EQ(manager_->CurrentView(), b_);
    EXPECT_EQ(Stack(), std::vector<View*>{a_});
    EXPECT_NEAR(fader.Opacity(), 1, 0.05f);
    EXPECT_LT(b_->GetNode().localScale().x, 1.0f) << "it grows in from 0.98";
    EXPECT_GE(b_->GetNode().localScale().x, 0.98f);

    Seconds(0.4);
    EXPECT_FALSE(manager_->isTransitionRunning);
    EXPECT_EQ(fader.Opacity(), 0);
    EXPECT_FALSE(fader.canvasGroup->blocksRaycasts);
    EXPECT_EQ(b_->GetNode().localScale(), Vec3(1));
    EXPECT_EQ(Take(), "") << "the dropped request never ran";
}

TEST_F(ViewsTest, AFadedBackDuringAFadeKeepsItsStackEntry) {
    StartScene();
    ViewManager::Show(b_, true, 0);
    ViewManager::ShowWithTransition(popup_, true);
    Seconds(0.1);
    ViewManager::ShowLastWithTransition();  // a second tap while the first fade runs
    EXPECT_EQ(Stack(), std::vector<View*>{a_}) << "history kept";
    Seconds(0.7);
    EXPECT_EQ(manager_->CurrentView(), popup_);
    EXPECT_EQ(Stack(), (std::vector<View*>{a_, b_}));

    Take();
    ViewManager::ShowLastWithTransition();
    Seconds(0.7);
    EXPECT_EQ(Take(), "Popup- Top+ B+ ");
    ViewManager::ShowLastWithTransition();
    Seconds(0.7);
    EXPECT_EQ(manager_->CurrentView(), a_);
    EXPECT_TRUE(Stack().empty());
    ViewManager::ShowLastWithTransition();  // empty: nothing starts
    EXPECT_FALSE(manager_->isTransitionRunning);
}

TEST_F(ViewsTest, DebugViewsSayShowAndHideOnTheLog) {
    b_->debug = true;
    StartScene();
    ScopedLogCapture log;
    ViewManager::Show(b_, false, 0);
    ViewManager::Show(a_, false, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "B View Show Called"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "B View Hide Called"));
    EXPECT_FALSE(log.Contains(LogLevel::Info, "A View"));
}

}  // namespace
}  // namespace dinosim
