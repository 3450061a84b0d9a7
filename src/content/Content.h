// The game's content: reads the asset files and registers the scenes of the build list and the
// level templates with the engine. The program calls it once at start.
#pragma once

// Throws AssetError (naming the file and field) when an asset file is bad.
void RegisterContent();
