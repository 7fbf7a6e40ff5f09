#pragma once
// Marks a UI object (a popup) whose children keep still while its own scale animates, as it
// opens and closes: while it grows or shrinks, the renderer may draw it from one picture of it
// at rest, scaled, instead of laying out and drawing every label and panel at a new size each
// frame. At rest it is drawn as usual. The mark changes nothing in the simulation.

#include "engine/core/InheritedMark.h"

namespace engine::ui {

class DrawnWhole final : public InheritedMark<DrawnWhole> {};

}  // namespace engine::ui
