#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "QuenbyXRAudioObjects.h"
#include "testkit/library_fixture.h"

struct TestMesh;

// The library loaded as a C++ host loads it; its kyxa:: exports are found by their
// demangled names. KYXA(kyxAudio_X) is the export kyxa::kyxAudio_X with its declared type.
class ObjectApi : public testkit::LibraryFixture {
 protected:
  ObjectApi();
  void SetUp() override;
  void TearDown() override;

  template <class Function>
  Function api(const char* name) {
    auto found = symbols_.find(std::string("kyxa::") + name);
    if (found == symbols_.end()) {
      ADD_FAILURE() << "no export kyxa::" << name;
      return nullptr;
    }
    return exported<Function>(found->second.c_str());
  }

  // A new geometry holding the mesh, all of it one group of the material, and a new
  // object of it added to the scene (of the fixture's context, or of owner).
  void addMeshObject(kyxAudioScene_* scene, const TestMesh& mesh, kyxAudioMaterial_* material,
                     kyxAudioGeometry_*& geometry, kyxAudioObject_*& object) {
    addMeshObject(context, scene, mesh, material, geometry, object);
  }
  void addMeshObject(kyxAudioContext_* owner, kyxAudioScene_* scene, const TestMesh& mesh,
                     kyxAudioMaterial_* material, kyxAudioGeometry_*& geometry, kyxAudioObject_*& object);

  // A context whose pools wait for the initialise call, and one more to compare with.
  kyxAudioContext_* context = nullptr;
  kyxAudioContext_* other = nullptr;

 private:
  std::map<std::string, std::string> symbols_;  // demangled name -> symbol
};

#define KYXA(name) api<decltype(&kyxa::name)>(#name)
