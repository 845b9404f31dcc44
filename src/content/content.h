#pragma once
// The game's scene data: the scenes and templates, as a scene editor would lay them out.

namespace qv {
class Engine;
namespace content {

/// Registers every scene ("Home", "Game") and template with the engine.
void RegisterAll(Engine& engine);

}  // namespace content
}  // namespace qv
