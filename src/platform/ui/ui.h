#pragma once
// The interface layer's two entry points in the frame.

namespace qv {
class Engine;
struct DrawList;
namespace ui {

/// Step 1 of the frame, after the pointer's edges: presses and clicks reach the buttons.
void ProcessInput(Engine& engine);
/// Appends the widgets of every shown canvas, in painting order, after the world's sprites.
void AppendDrawList(const Engine& engine, DrawList& list);

}  // namespace ui
}  // namespace qv
