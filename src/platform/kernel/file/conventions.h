// Where files say a thing otherwise than the store does. Reading and writing use the same tables.
#pragma once

#include "file/nodes.h"
#include "store/entities.h"

namespace mil::xt {

enum class BodyCode { Solid = 1, Wire = 2, Sheet = 3, General = 6 };

// The narrowest type that the body's topology allows.
BodyCode codeOfContent(const Body& body);

// The classes of a definition's legal_owners, in order.
inline constexpr std::array ownerClasses{Class::Assembly, Class::Instance, Class::Body,  Class::Shell,
                                         Class::Face,     Class::Loop,     Class::Edge,  Class::Vertex,
                                         Class::Group,    Class::Surface,  Class::Curve, Class::Point,
                                         Class::Region,   Class::Coedge};

// The member classes of groups, by their code less one.
inline constexpr std::array memberClasses{Class::Instance, Class::Face,    Class::Loop,  Class::Edge,
                                          Class::Vertex,   Class::Surface, Class::Curve, Class::Point,
                                          Class::Any,      Class::Region};

struct FieldKind {
  FieldType type;
  Type values;  // of no meaning for a pointer, whose value is never in a file
};
// By their code less one.
inline constexpr std::array<FieldKind, 10> fieldKinds{{{FieldType::Integer, Type::Integers},
                                                       {FieldType::Real, Type::Reals},
                                                       {FieldType::String, Type::Characters},
                                                       {FieldType::Position, Type::Positions},
                                                       {FieldType::Vector, Type::Vectors},
                                                       {FieldType::Direction, Type::Directions},
                                                       {FieldType::Axis, Type::Axes},
                                                       {FieldType::Tag, Type::TagValues},
                                                       {FieldType::Pointer, Type::Integers},
                                                       {FieldType::Unicode, Type::Unicode}}};

// The definition that the store uses for a file's: six standard ones go by the kernel's own names.
Definition definitionFromFile(Definition inFile);
// The definition, with its file form, under which an attribute of this one is written.
// It can have fewer fields.
Definition definitionForFile(const Definition& definition, bool onBody);

}  // namespace mil::xt
