/*
 * Checks how views are found, how button listeners behave, and how panels being shown or hidden
 * become state transitions. UIService keeps containers in the order they were added; a container
 * finds views below it by type, with a cache, or by key among its direct children.
 * MenuStateTransition collects panel events and raises at most one transition per frame. The
 * fixtures build the tree but Interface leaves Start to each test, so views can be placed both
 * before and after start-up.
 */
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "framework/states/GameStateHandler.h"
#include "framework/states/GameStateHandlerDebug.h"
#include "framework/states/MenuStateTransition.h"
#include "framework/tests/Harness.h"
#include "framework/ui/ButtonWidget.h"
#include "framework/tests/StandIns.h"
#include "framework/ui/UIService.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace Tavrin::UI;

class TestPanel : public UIPanel
{
    ENGINE_TYPE(TestPanel, UIPanel)
public:
    std::string MenuName = "settings";
    void Show() override { ShowMenu(MenuName); }
    void Hide() override { HideMenu(MenuName); }
};
ENGINE_REGISTER(TestPanel, "Test.UI.TestPanel")

class OtherPanel : public TestPanel
{
    // Derived from TestPanel without changes, to see which views a lookup for a base type returns.
    ENGINE_TYPE(OtherPanel, TestPanel)
};
ENGINE_REGISTER(OtherPanel, "Test.UI.OtherPanel")

struct Interface : ::testing::Test
{
    Interface()
    {
        engine::GameObject* o = W.E->CreateObject("UI");
        Service = o->AddComponent<UIService>();
        W.Registry->AddSystem(o);
        Root = AddContainer("Main");
    }
    UIContainer* AddContainer(const std::string& name)
    {
        auto* c = W.E->CreateObject(name)->AddComponent<UIContainer>();
        // A container gets initialised through the service. One that is left out refuses lookups,
        // as the "Stray" test shows.
        Service->AddContainer(c);
        return c;
    }
    template <class T> T* AddView(const std::string& name, engine::GameObject* parent)
    {
        return W.E->CreateObject(name, parent)->AddComponent<T>();
    }
    testkit::World W;
    UIService* Service = nullptr;
    UIContainer* Root = nullptr;
};
} // namespace

TEST_F(Interface, TypeLookupsFindSwitchedOffViewsAndCacheOnlyAHit)
{
    engine::GameObject* menus = W.E->CreateObject("Menus", &Root->Owner());
    // Switches off the parent of "Settings" and later "Other"; lookups must still find views below
    // it.
    menus->SetActive(false);
    auto* settings = AddView<TestPanel>("Settings", menus);
    W.Start();
    EXPECT_EQ(Service->GetElementByType<MainPanelBase>(), nullptr);
    auto* hud = AddView<MainPanelStandIn>("Hud", &Root->Owner());
    EXPECT_EQ(Service->GetElementByType<MainPanelBase>(), hud); // a miss was not cached
    // This hit caches the TestPanel list with "Settings" alone, which is why "Late", created next,
    // is missing from it.
    EXPECT_EQ(Service->GetElementByType<TestPanel>(), settings);
    auto* late = AddView<TestPanel>("Late", &Root->Owner());
    EXPECT_EQ(Root->GetElementsByType<TestPanel>().size(), 1u); // never refreshed
    // Created last but placed under "Menus", so the depth-first walk reaches it before "Late".
    auto* other = AddView<OtherPanel>("Other", menus);
    // the base type has its own cache entry, filled now, depth first
    EXPECT_EQ(Root->GetElementsByType<UIPanel>(), (std::vector<UIPanel*>{settings, other, late}));
    W.E->DestroyImmediate(&settings->Owner());
    EXPECT_EQ(Root->GetElementByType<TestPanel>(0), nullptr); // a destroyed view reads as missing
}

TEST_F(Interface, TheIdiomUsesTheFirstSwitchedOnContainerKeysAskTheFirstContainer)
{
    UIContainer* second = AddContainer("Second");
    auto* firstPanel = AddView<TestPanel>("P", &Root->Owner());
    auto* secondPanel = AddView<TestPanel>("P", &second->Owner());
    auto* widget = AddView<ButtonWidget>("DebugGameState", &Root->Owner());
    // With the first container off, a lookup by type moves on to the second one. A lookup by key
    // still goes to the first, switched off or not.
    Root->Owner().SetActive(false);
    W.Start();
    EXPECT_EQ(Service->GetActiveContainer(), second);
    EXPECT_EQ(Service->GetElementByType<TestPanel>(), secondPanel);
    EXPECT_EQ(Service->GetElementByKey("DebugGameState/"), widget);
    EXPECT_NE(firstPanel, nullptr);
    // With no container on, the lookup by type gives null instead of throwing.
    second->Owner().SetActive(false);
    EXPECT_EQ(Service->GetActiveContainer(), nullptr);
    EXPECT_EQ(Service->GetElementByType<TestPanel>(), nullptr);
}

TEST_F(Interface, KeysResolveOnTheDirectChildNamedByTheFirstPiece)
{
    engine::GameObject* deep = W.E->CreateObject("Deep", &Root->Owner());
    AddView<ButtonWidget>("Nested", deep);
    auto* widget = AddView<ButtonWidget>("Debug", &Root->Owner());
    W.Start();
    EXPECT_EQ(Root->GetElementByKey("Debug/anything/else"), widget);
    // Counts "Nested" as well: listing all elements goes down the tree, while keys look only at
    // direct children.
    EXPECT_EQ(Root->GetAllElements().size(), 2u);
    // "Nested" exists but is not a direct child. "Deep/Nested" resolves to "Deep", which holds no
    // view, as the rest of the key is ignored. "Missing/" matches no child.
    for (const char* key : {"Nested", "Deep/Nested", "Missing/"})
    {
        try
        {
            Root->GetElementByKey(key);
            ADD_FAILURE() << key;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "UIElement is missing!") << key;
        }
    }
}

TEST_F(Interface, AContainerThatWasNeverInitialisedRefusesLookups)
{
    auto* stray = W.E->CreateObject("Stray")->AddComponent<UIContainer>();
    W.Start();
    // A logic_error marks wrong use of the container, while a missing element gives a
    // runtime_error.
    EXPECT_THROW(stray->GetElementByType<TestPanel>(0), std::logic_error);
    EXPECT_THROW(stray->GetElementByKey("x"), std::logic_error);
}

TEST_F(Interface, ButtonWidgetListenersAddUpAndNeedAButton)
{
    auto* widget = AddView<ButtonWidget>("Button", &Root->Owner());
    auto* button = widget->Owner().AddComponent<engine::ui::Button>();
    int clicks = 0;
    widget->AddListener([&] { clicks++; });
    widget->AddListener([&] { clicks += 10; });
    // An empty listener is ignored: the click gives 1 + 10 = 11 and does not throw.
    widget->AddListener(nullptr);
    button->Click();
    EXPECT_EQ(clicks, 11);
    auto* bare = AddView<ButtonWidget>("Bare", &Root->Owner());
    EXPECT_THROW(bare->AddListener([] {}), std::runtime_error);
}

namespace
{
struct Menus : Interface
{
    Menus()
    {
        A = AddView<TestPanel>("A", &Root->Owner());
        A->MenuName = "tasks";
        B = AddView<TestPanel>("B", &Root->Owner());
        B->MenuName = "skins";
        // Both panels are off before Start, so no menu is open when a test begins.
        A->Owner().SetActive(false);
        B->Owner().SetActive(false);
        Host = W.AddHost("Entities");
        Menu = W.Add<MenuStateTransition>(Host);
        // Connected before Start, so transitions raised during start-up are recorded too; tests
        // that must not see them clear Raised.
        Sub = Menu->OnTransition().Subscribe(
            [this](const std::string& key, const Tavrin::GameStates::StateData* d)
            {
                Raised.push_back(key);
                // Closing sends no data, which empties SubState. When there is data, it must hold
                // "sub_state" as a string, or the lookup or cast throws.
                SubState = d ? std::optional(std::any_cast<std::string>(d->at("sub_state"))) : std::nullopt;
            });
        W.Start();
    }
    TestPanel* A = nullptr;
    TestPanel* B = nullptr;
    EntitySystem* Host = nullptr;
    MenuStateTransition* Menu = nullptr;
    std::vector<std::string> Raised;
    std::optional<std::string> SubState;
    // Last member, so it is destroyed first and the listener is gone before the fields it writes
    // to.
    engine::ScopedConnection Sub;
};
} // namespace

TEST_F(Menus, SeveralPanelEventsInOneFrameGiveOneTransitionNamedAfterTheLast)
{
    B->Show();
    W.E.Frames(1);
    Raised.clear();
    A->Show();
    // "tasks" is still open, so the frame gives "open_menu", but the sub state comes from the last
    // event, the hiding of "skins". When A is hidden as well, nothing is open and "close_menu"
    // follows.
    B->Hide();
    EXPECT_TRUE(Raised.empty());
    W.E.Frames(1);
    EXPECT_EQ(Raised, (std::vector<std::string>{"open_menu"}));
    EXPECT_EQ(SubState, "skins");
    A->Hide();
    W.E.Frames(1);
    EXPECT_EQ(Raised, (std::vector<std::string>{"open_menu", "close_menu"}));
    EXPECT_EQ(SubState, std::nullopt);
}

TEST_F(Menus, APanelOpenedUnderASwitchedOffParentIsNotCounted)
{
    // A is switched on but stays invisible through its parent, so the open count is zero. The
    // event still leads to a transition, and that is "close_menu".
    Root->Owner().SetActive(false);
    A->Show();
    EXPECT_TRUE(Menu->ActiveMenus().empty());
    W.E.Frames(1);
    EXPECT_EQ(Raised, (std::vector<std::string>{"close_menu"}));
}

TEST_F(Interface, TheStateLabelNamesAMissingElementAsASetUpFault)
{
    // Runs the same set-up without and with the label. Only the missing one may log the
    // configuration error, which quotes the key; the message about a wrong type must appear in
    // neither.
    for (bool present : {false, true})
    {
        testkit::World w;
        engine::GameObject* o = w.E->CreateObject("UI");
        auto* service = o->AddComponent<UIService>();
        w.Registry->AddSystem(o);
        auto* root = w.E->CreateObject("Main")->AddComponent<UIContainer>();
        service->AddContainer(root);
        ButtonWidget* label =
            present ? w.E->CreateObject("DebugGameState", &root->Owner())->AddComponent<ButtonWidget>()
                    : nullptr;
        EntitySystem* host = w.AddHost("Entities");
        auto* debug = w.Add<GameStateHandlerDebug>(host);
        w.Add<Tavrin::GameStates::GameStateHandler>(host)->SetStateGraph(
            testkit::MakeGraph({{"start", "Idle"}, {"nodes", {{{"name", "Idle"}}}}}));
        engine::LogCapture log;
        w.Start();
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "Configuration error"), !present) << present;
        EXPECT_EQ(log.Contains("\"DebugGameState/\""), !present) << present;
        EXPECT_FALSE(log.Contains("not a ButtonWidget"));
        if (label)
        {
            EXPECT_FALSE(label->Owner().ActiveSelf()); // _debug is off by default
        }
        EXPECT_NE(debug, nullptr);
    }
}
