#pragma once
// The notice dialog, reached through Instance(). Its menu event comes from the four-argument Show
// and from Close; the plain panel slots do nothing.
#include "engine/ui/Button.h"
#include "framework/ui/UIPanel.h"
#include "screens/dialogs/RewardElement.h"

#include <functional>
#include <optional>
#include <string>

namespace Tavrin::UI
{
class InformationPanel : public UIPanel
{
    ENGINE_TYPE(InformationPanel, UIPanel)
public:
    static constexpr const char* MENU_NAME = "information";

    // The cached dialog; searched for again (switched-off objects included) while the cache is empty
    // or its dialog was destroyed. Null when the scene has none.
    static InformationPanel* Instance();

    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void Show() override {}
    void Hide() override {}
    // No header shows the attention text set in the scene.
    void Show(const std::optional<std::string>& headerText, const std::string& messageText, SpritePtr picture,
              std::function<void()> callback);
    // Runs the kept callback (it stays kept), then closes.
    void Close();

    std::string _attention = "ATTENTION!";
    engine::Ref<engine::ui::Image> _itemImage;
    engine::Ref<engine::ui::Text> _messageText;
    engine::Ref<engine::ui::Text> _headerText;
    // The dialog's button: closes it.
    engine::Ref<engine::ui::Button> _closeButton;

private:
    std::function<void()> _callback;
    engine::ScopedConnection _click;
    static engine::Ref<InformationPanel> _instance;
};
} // namespace Tavrin::UI
