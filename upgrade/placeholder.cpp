// Placeholder until this folder has code; remove it when adding the first source.
namespace {}
