/*
 * Binds the interface components to the registry under string names, so they can be read, set and
 * called by name. Fields are bound straight to data members, operations to methods, and read-only
 * entries to small functions that compute a value. Button also gets a check that rejects unknown
 * key names with a DecodeError.
 */
#include "engine/ui/interface_types.h"

#include <string>

#include "engine/core/printable.h"
#include "engine/core/reflection.h"
#include "engine/input/key_names.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fade_in_out.h"
#include "engine/ui/image.h"
#include "engine/ui/panel.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/show_with_this.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/visibility_switch.h"

namespace engine {

namespace {

// A key no keyboard reports would leave its button deaf without a word.
void checkButtonKeys(const Button& button) {
  // Stops at the first bad name and puts its index in the error path: a bad second key is reported
  // at /keys/1. An empty list passes.
  for (std::size_t i = 0; i < button.keys().size(); ++i)
    if (!isKeyName(button.keys()[i]))
      throw DecodeError{"/keys/" + std::to_string(i),
                        "a key name (A to Z, 0 to 9, F1 to F12, Escape, Space, Enter, Tab, "
                        "Backspace, Left, Right, Up, Down, Shift, Control, Alt or Back), found \"" +
                            printable(button.keys()[i]) + "\""};
}

}  // namespace

// Button, Canvas and Image befriend this exact function, which is what lets it take pointers to
// their private members; changing its signature means changing those friend declarations too. The
// strings are separate from the C++ names, so a member can be renamed while its string stays.
void registerInterfaceTypes(Registry& registry) {
  registry.add<Canvas>("Canvas")
      .field("referenceResolution", &Canvas::referenceResolution_)
      .field("sortOrder", &Canvas::sortOrder_)
      .field("fitReference", &Canvas::fitReference_);

  registry.add<RectElement>("RectElement")
      .field("anchorMin", &RectElement::anchorMin_)
      .field("anchorMax", &RectElement::anchorMax_)
      .field("pivot", &RectElement::pivot_)
      .field("position", &RectElement::position_)
      .field("size", &RectElement::size_);

  // Binding to the members bypasses the setters, so a stored fillAmount may lie outside 0..1 and
  // is limited when read. The colour and raycastTarget members belong to Visual and are listed
  // again for Text. The in-memory PNG is not registered; code sets it through setEncodedPng.
  registry.add<Image>("Image")
      .field("color", &Visual::color_)
      .field("fillAmount", &Image::fillAmount_)
      .field("fillMethod", &Image::fillMethod_)
      .field("shape", &Image::shape_)
      .field("heading", &Image::heading_)
      .field("texture", &Image::texture_)
      .field("coverAspect", &Image::coverAspect_)
      .field("raycastTarget", &Visual::raycastTarget_)
      .operation("SetFillAmount", &Image::setFillAmount);

  registry.add<Panel>("Panel").base<Image>();

  registry.add<Text>("Text")
      .field("text", &Text::text_)
      .field("fontSize", &Text::fontSize_)
      .field("color", &Visual::color_)
      .field("alignment", &Text::alignment_)
      .field("outlineColor", &Text::outlineColor_)
      .field("outlineWidth", &Text::outlineWidth_)
      .field("raycastTarget", &Visual::raycastTarget_)
      .operation("SetText", &Text::SetText);

  registry.add<Slider>("Slider")
      .field("minValue", &Slider::minValue_)
      .field("maxValue", &Slider::maxValue_)
      .field("value", &Slider::value_)
      .field("wholeNumbers", &Slider::wholeNumbers_)
      .field("interactable", &Slider::interactable_)
      .field("onValueChanged", &Slider::onValueChanged_)
      .operation("SetValue", &Slider::setValue)
      .operation("SetInteractable", &Slider::setInteractable);

  // Pressed is computed from the finger and key state, so there is no single member to bind and it
  // can only be read. Calling SetInteractable with false during a press still lets onRelease fire,
  // but not onClick.
  registry.add<Button>("Button")
      .field("interactable", &Button::interactable_)
      .field("keys", &Button::keys_)
      .field("onClick", &Button::onClick_)
      .field("onPress", &Button::onPress_)
      .field("onRelease", &Button::onRelease_)
      .readOnly("pressed", [](const Button& button) { return button.pressed(); })
      .operation("SetInteractable", &Button::setInteractable)
      .check(&checkButtonKeys);

  registry.add<VisibilitySwitch>("VisibilitySwitch")
      .operation("Show", &VisibilitySwitch::Show)
      .operation("Hide", &VisibilitySwitch::Hide)
      .operation("Toggle", &VisibilitySwitch::Toggle);

  registry.add<ShowWithThis>("ShowWithThis").field("objects", &ShowWithThis::objects);

  // The timings and opacity are settable, while elapsed is the fade's own running state and is
  // exposed for reading only.
  registry.add<FadeInOut>("FadeInOut")
      .field("fadeIn", &FadeInOut::fadeIn)
      .field("hold", &FadeInOut::hold)
      .field("fadeOut", &FadeInOut::fadeOut)
      .field("opacity", &FadeInOut::opacity)
      .readOnly("elapsed", [](const FadeInOut& fade) { return fade.elapsed(); });
}

}  // namespace engine
