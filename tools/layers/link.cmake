# The layer check reads files; it needs nothing of the engine or the game.
set(tool_link "")
