// Runs the real program on models that the test's own kernel saves and reads.
#pragma once

#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/bodies.h"
#include "vornmil/vornmil.h"

class VornTest : public samples::KernelTest {
 protected:
  struct Run {
    int exit;
    std::string out, err;
  };

  // In the test's folder. The arguments are the shell's.
  Run vorn(const std::string& arguments) const {
    const std::string command =
        "cd '" + (folder / "").string() + "' && '" VORN_PROGRAM "' " + arguments + " >out 2>err";
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), contents("out"), contents("err")};
  }
  void convert(const std::string& arguments) const {
    const Run run = vorn("convert " + arguments);
    EXPECT_EQ(run.exit, 0) << arguments << '\n' << run.err;
  }
  nlohmann::json measured(const std::string& name) const {
    return nlohmann::json::parse(vorn("inspect --json --measure " + name).out);
  }

  std::string contents(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder / name) << bytes;
  }
  void save(const VORNMILTags& parts, const std::string& name) const { folder.save(parts, name); }
  VORNMILTags read(const std::string& name) const { return folder.read(name); }

  static int named(int entity, const std::u16string& name) {
    using Class = VORNMILEntityClassEnm;
    int definition = 0, attribute = 0;
    // Answers 5 with the tag when the definition exists.
    (void)VORNMILCreateAttribDef({.name = "VORATTRIB_UNICODENAME",
                                  .owners = {Class::Body, Class::Assembly, Class::Instance},
                                  .fields = {VORNMILFieldTypeEnm::Unicode}},
                                 definition);
    EXPECT_TRUE(ok(VORNMILCreateEmptyAttrib(entity, definition, attribute)));
    EXPECT_TRUE(ok(VORNMILAttribSetUniCodeString(attribute, 0, name)));
    return entity;
  }
  static int coloured(int entity, const std::vector<double>& rgb) {
    int definition = 0, attribute = 0;
    EXPECT_TRUE(ok(VORNMILGetAttribDefByName("ATTRIB_XNORVA_COLOUR", definition)));
    EXPECT_TRUE(ok(VORNMILCreateEmptyAttrib(entity, definition, attribute)));
    EXPECT_TRUE(ok(VORNMILAttribSetDoubles(attribute, 0, rgb)));
    return entity;
  }
  static int assemblyOf(const std::vector<std::pair<int, VORNMILMorphDef>>& placed) {
    int assembly = 0, transform = 0, instance = 0;
    EXPECT_TRUE(ok(VORNMILCreateEmptyAssembly(assembly)));
    for (const auto& [part, morph] : placed) {
      EXPECT_TRUE(ok(VORNMILCreateTransform(morph, transform)));
      EXPECT_TRUE(ok(VORNMILInstanceCreate({part, transform, assembly}, instance)));
    }
    return assembly;
  }

  static constexpr VORNMILMorphDef turned{{{{0, -1, 0, 0.1}, {1, 0, 0, 0}, {0, 0, 1, 0.2}, {0, 0, 0, 1}}}};
  samples::TemporaryFolder folder;
};
