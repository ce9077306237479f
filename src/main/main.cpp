// Program entry: the self-check, batch export or the window.
#include <cstdio>

int main(int, char**) {
  std::fputs("lingban: 這個版本還沒有視窗；請用 --export 匯出字盤。\n", stderr);
  return 2;
}
