# Built-in word sources, embedded into lingban_gen.
lingban_embed(${LIB} data/word_library.txt lingban::data::word_library_text)
lingban_embed(${LIB} data/common_chars.txt lingban::data::common_chars_text)
lingban_embed(${LIB} data/big5_fill.txt lingban::data::big5_fill_text)
