/*
 * Turns a followed object and a list of marked ones into the state of a top-down view, which does
 * the drawing. Each late frame the centre and heading are taken from the followed object first,
 * then everything is copied into the view. The zoom is kept within its limits and stored in the
 * application's preferences when it is stepped.
 */
#include "kits/minimap/minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/render/top_down_view.h"
#include "engine/runtime/application.h"

namespace kits {

void Minimap::Mark::describe(engine::RecordFields<Mark>& fields) {
  fields.field("object", &Mark::object).field("color", &Mark::color).field("keepAtEdge", &Mark::keepAtEdge);
}

void Minimap::setTarget(engine::Object* followed) { followed_ = followed; }

// std::clamp hands a NaN back unchanged, so that case is caught first and reads as 1.
float Minimap::clampedZoom() const { return std::isnan(zoom) ? 1.0f : std::clamp(zoom, minZoom, maxZoom); }

// At least one metre is magnified: 120 m at zoom 1.5 shows 80 m, and a width of 0 counts as 1.
float Minimap::shownMetres() const { return std::max(metresAcross, 1.0f) / clampedZoom(); }

void Minimap::ZoomIn() { setZoom(clampedZoom() * zoomStep); }

void Minimap::ZoomOut() { setZoom(clampedZoom() / zoomStep); }

void Minimap::setZoom(float value) {
  zoom = std::clamp(value, minZoom, maxZoom);
  if (engine::Application* running = scene().context().app) running->prefs().setFloat(zoomKey, zoom);
}

void Minimap::onCreated() {
  view_ = object().find<engine::TopDownView>();
  if (!view_) view_ = &object().addComponent<engine::TopDownView>();
  // onEnabled and onDisabled do nothing until view_ is set, so the view takes over the current
  // state here.
  view_->setEnabled(enabled());
  // A stored zoom wins over the field's value, and is clamped since it may lie outside the limits.
  if (engine::Application* running = scene().context().app; running && running->prefs().has(zoomKey))
    zoom = std::clamp(running->prefs().getFloat(zoomKey), minZoom, maxZoom);
}

void Minimap::onEnabled() {
  if (view_) view_->setEnabled(true);
}

void Minimap::onDisabled() {
  if (view_) view_->setEnabled(false);
}

void Minimap::onLateFrame() {
  // Must come before updateView, which copies the centre and heading set here.
  follow();
  updateView();
}

void Minimap::follow() {
  if (!followed_) return;
  const engine::Vec3 at = followed_->position();
  centre_ = {at.x, 0, at.z};
  const engine::Vec3 ahead = followed_->forward();
  // With less than about 0.0001 of the forward vector over the ground there is no usable
  // direction, so the last heading stays.
  if (ahead.x * ahead.x + ahead.z * ahead.z > 1e-8f) {
    // x comes before z so that 0 is +Z and 90 is +X; facing -X gives -90, stored as 270.
    const float degrees = glm::degrees(std::atan2(ahead.x, ahead.z));
    heading_ = degrees < 0 ? degrees + 360 : degrees;
  }
}

// The marks are rebuilt in place each frame, so a steady map allocates nothing.
void Minimap::updateView() {
  if (!view_) return;
  engine::TopDownView& view = *view_;
  view.image = image;
  view.centre = centre_;
  view.metresAcross = shownMetres();
  view.pixels = pixels;
  view.redrawInterval = redrawInterval;
  view.daylight = true;  // a map reads the same by night as by day
  view.border = borderWidth;
  view.borderColor = borderColor;
  view.marks.clear();
  for (const Mark& mark : marks) {
    if (!mark.object || !mark.object->activeInScene()) continue;
    engine::TopDownView::Mark& dot = view.marks.emplace_back();
    dot.position = mark.object->position();
    dot.color = mark.color;
    dot.size = markSize;
    dot.keepAtEdge = mark.keepAtEdge;
  }
  if (followed_) {
    engine::TopDownView::Mark& arrow = view.marks.emplace_back();
    arrow.shape = engine::TopDownView::Mark::arrow;
    arrow.position = centre_;
    arrow.heading = heading_;
    arrow.color = arrowColor;
    arrow.size = arrowSize;
  }
}

}  // namespace kits
