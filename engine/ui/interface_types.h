#pragma once

namespace engine {

class Registry;

// Registers the interface components (Canvas, RectElement, Image, Panel, Text,
// Slider, Button) with their fields and operations.
void registerInterfaceTypes(Registry& registry);

}  // namespace engine
