// The cosmos shader on a real driver: Mesa through headless EGL, no display needed.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cosmos/gl_program.h"
#include "cosmos/offscreen/egl_offscreen.h"
#include "cosmos/scenes.h"
#include "cosmos/shader_source.h"

extern char** environ;

namespace lingban {
namespace {

class CosmosGl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(open_headless_gl(gl_)) << gl_.error;
    prog_ = create_cosmos_program();
  }
  static void TearDownTestSuite() {
    destroy_cosmos_program(prog_);
    close_headless_gl(gl_);
  }
  static HeadlessGl gl_;
  static CosmosProgram prog_;
};
HeadlessGl CosmosGl::gl_;
CosmosProgram CosmosGl::prog_;

TEST_F(CosmosGl, ProgramBuildsOnMesa) {
  EXPECT_TRUE(prog_.ready()) << prog_.error;
  EXPECT_EQ(prog_.error, "");
}

}  // namespace
}  // namespace lingban
