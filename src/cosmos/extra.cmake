# Shader sources of the cosmos background, stored in the program with their comments.
lingban_embed(${LIB} src/cosmos/cosmos.vert.glsl lingban::cosmos_vertex_source)
lingban_embed(${LIB} src/cosmos/cosmos.frag.glsl lingban::cosmos_fragment_source)
