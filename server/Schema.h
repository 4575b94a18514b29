#pragma once

namespace server {

// The text of schema.sql, built in so that a server never runs against a schema file of another version.
extern char const* const kSchema;

} // namespace server
