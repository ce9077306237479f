# Shader sources of the cosmos background, stored in the program with their comments. The fragment
# program is two files joined into one text, in this order.
lingban_embed(${LIB} src/cosmos/cosmos.vert.glsl lingban::cosmos_vertex_source)
lingban_embed_joined(${LIB} lingban::cosmos_fragment_source
                     src/cosmos/cosmos.frag.glsl src/cosmos/cosmos_scenes.frag.glsl)
