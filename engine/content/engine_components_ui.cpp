/*
 * Describes the UI widgets and the Joystick to the content loader and registers them as
 * components. Most members are plain fields written directly, in file order. Values that need a
 * setter, such as a fill amount, a slider's range or a group's alpha, are properties, applied
 * afterwards in the order listed here.
 */
#include "engine/content/component_registry.h"
#include "engine/content/engine_components_parts.h"
#include "engine/platform/joystick.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_image.h"
#include "engine/view/render_assets.h"

namespace Engine {
namespace {

void DescribeRectTransform(Describer<RectTransform>& d) {
  d.Field("anchorMin", &RectTransform::anchorMin);
  d.Field("anchorMax", &RectTransform::anchorMax);
  d.Field("pivot", &RectTransform::pivot);
  d.Field("anchoredPosition", &RectTransform::anchoredPosition);
  d.Field("sizeDelta", &RectTransform::sizeDelta);
}

void DescribeLabel(Describer<Label>& d) {
  d.Field("enabled", &Label::enabled);
  d.Field("text", &Label::text);
  d.Field("fontName", &Label::fontName);
  d.Field("fontSize", &Label::fontSize);
  d.Field("color", &Label::color);
  d.Field("worldSpace", &Label::worldSpace);
}

void DescribeUIImage(Describer<UIImage>& d) {
  d.Field("enabled", &UIImage::enabled);
  d.Field("sprite", &UIImage::sprite);
  d.Field("color", &UIImage::color);
  // Goes through SetFillAmount, after "sprite" and "color" have been written.
  d.Property("fillAmount", &UIImage::FillAmount, &UIImage::SetFillAmount);
}

void DescribeButton(Describer<Button>& d) {
  d.Field("enabled", &Button::enabled);
  d.Field("interactable", &Button::interactable);
}

// The range is described first: the loader sets properties in this order, so the value is
// clamped into the range the content gives, whatever the order of the file.
void DescribeSlider(Describer<Slider>& d) {
  d.Field("enabled", &Slider::enabled);
  d.Field("interactable", &Slider::interactable);
  // With "minValue" 0, "maxValue" 100 and "value" 150, the slider ends at 100. SetMinValue runs
  // while the old maximum is still in place, so the setters have to cope with a minimum that is
  // briefly above it.
  d.Property("minValue", &Slider::MinValue, &Slider::SetMinValue);
  d.Property("maxValue", &Slider::MaxValue, &Slider::SetMaxValue);
  d.Property("value", &Slider::Value, &Slider::SetValue);
}

void DescribeCanvasGroup(Describer<CanvasGroup>& d) {
  // Although listed first, alpha is set last, because the two plain fields below are written
  // before any property.
  d.Property("alpha", &CanvasGroup::Alpha, &CanvasGroup::SetAlpha);
  d.Field("interactable", &CanvasGroup::interactable);
  d.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void DescribeInputField(Describer<InputField>& d) {
  d.Field("enabled", &InputField::enabled);
  d.Field("interactable", &InputField::interactable);
  // A plain field, so loading writes the text without going through a setter.
  d.Field("text", &InputField::text);
}

void DescribeJoystick(Describer<Joystick>& d) {
  d.Field("deadZone", &Joystick::deadZone);
  d.Field("handleRange", &Joystick::handleRange);
  d.Field("radius", &Joystick::radius);
  d.Field("background", &Joystick::background);
}

}  // namespace

// Called from RegisterEngineComponents(). A new widget needs both a describe function above and a
// line here; the string is the type name content uses, independent of the C++ class name.
void RegisterEngineUiTypes() {
  ComponentRegistry::Register<RectTransform>("RectTransform", &DescribeRectTransform);
  ComponentRegistry::Register<Label>("Label", &DescribeLabel);
  ComponentRegistry::Register<UIImage>("UIImage", &DescribeUIImage);
  ComponentRegistry::Register<Button>("Button", &DescribeButton);
  ComponentRegistry::Register<Slider>("Slider", &DescribeSlider);
  ComponentRegistry::Register<CanvasGroup>("CanvasGroup", &DescribeCanvasGroup);
  ComponentRegistry::Register<InputField>("InputField", &DescribeInputField);
  ComponentRegistry::Register<Joystick>("Joystick", &DescribeJoystick);
}

}  // namespace Engine
