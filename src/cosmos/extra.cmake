# Shader sources of the cosmos background, stored in the program with their comments. A fragment
# program is several files joined into one text, in this order.
lingban_embed(${LIB} src/cosmos/cosmos.vert.glsl lingban::cosmos_vertex_source)
lingban_embed_joined(${LIB} lingban::cosmos_fragment_source
                     src/cosmos/cosmos.frag.glsl src/cosmos/cosmos_scenes.frag.glsl)
# The stars of a reduced picture, drawn at full resolution (gl_scaled_paint.h).
lingban_embed(${LIB} src/cosmos/cosmos_points.vert.glsl lingban::cosmos_points_vertex_source)
lingban_embed_joined(${LIB} lingban::cosmos_points_fragment_source
                     src/cosmos/cosmos.frag.glsl src/cosmos/cosmos_points.frag.glsl)
