// The script engine: one Lua state, with what a host program needs to load and run
// Lua text or files, offer its own functions to scripts and call Lua functions.
#pragma once
#include <string>

#include <lua.hpp>

#include "list.h"

const int SE_TYPE_NUMBER = 0;   // a number parameter or result
const int SE_TYPE_STRING = 1;   // a text parameter or result
const int SE_TYPE_BOOLEAN = 2;  // a boolean parameter or result (0 or 1)
const int SE_TYPE_TABLE = 3;    // declared only: nothing makes or reads one

// One parameter of a call into Lua; only the field matching m_paramType is used.
class SE_Parameter {
 public:
  int m_paramType = SE_TYPE_NUMBER;
  double m_valueNumber = 0.0;
  std::string m_valueString;
  int m_valueBoolean = 0;
};

// Texts cross into Lua one byte per character and end at the first zero byte; only
// SetScriptText hands Lua the whole text. Failures set the last error: a Lua status
// (1 run-time, 2 file, 3 syntax, 4 memory, 5 error handling) or 0 for the engine's own.
class ScriptEngine {
 public:
  int m_started = 0;
  std::string m_source;  // the text of the loaded chunk; empty when none
  std::string m_lastErrorString;
  int m_lastErrorNumber = 0;
  lua_State* m_lua_state = nullptr;
  TList<SE_Parameter> m_paramList;
  std::string m_resultString;
  double m_resultNumber = 0.0;
  int m_resultBoolean = 0;
  int m_resultType = -1;  // -1 for no result

  // Opens a state at once (see Reset).
  ScriptEngine();
  // Closes the state that the engine still holds.
  virtual ~ScriptEngine();
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // Closes the state, if any, and opens a new one with the standard libraries; started
  // when that works. Globals, host functions and the loaded chunk are gone; texts,
  // parameters, the last result and the last error stay.
  virtual void Reset();

  // Push a result of a host function on `lua_state`; nothing when not started.
  virtual void ReturnStringToLua(lua_State* lua_state, const std::string& value);
  virtual void ReturnNumberToLua(lua_State* lua_state, double value);
  virtual void ReturnBooleanToLua(lua_State* lua_state, int value);

  // Offers `func` to scripts as the global `name`; nothing when not started. A C++
  // exception that leaves `func` fails the script with the exception's text. When
  // setting the global raises an error, it is recorded as any other failure.
  virtual void AddFunction(lua_CFunction func, const std::string& name);

  // Empties the parameter list and clears the last result.
  virtual void BeginLUAFunctionCall();

  // Read argument `index` inside a host function; a wrong argument raises Lua's
  // argument error, which fails the running script with status 1.
  virtual std::string CheckString(lua_State* lua_state, int index);
  virtual double CheckNumber(lua_State* lua_state, int index);
  virtual int CheckBoolean(lua_State* lua_state, int index);  // a number, truncated toward zero

  // Append a parameter for the next calls.
  virtual void AddStringParameter(const std::string& value);
  virtual void AddNumberParameter(double value);
  virtual void AddBooleanParameter(int value);

  // Calls the global function `functionName` with the listed parameters, asking for
  // `wantResult` results (LUA_MULTRET for all); the top one is kept as the result when
  // it is a number, a boolean or a text. 1 on success, 0 on failure; a result text that
  // cannot be copied for want of memory fails the call with status 4.
  virtual int CallFunction(const std::string& functionName, int wantResult);

  // The last result: its type (-1 for none) and the field of that type.
  virtual int GetResultType();
  virtual double GetResultNumber();
  virtual int GetResultBoolean();
  virtual std::string GetResultString();

  // Records the message on top of the stack with `errorCode`, then empties the stack down
  // to its height when the running operation began (all of it outside one), so that an
  // operation a host function starts leaves the values below it in place; a loaded chunk
  // that has not run yet is gone. A message that cannot be copied for want of memory is
  // recorded as status 4 with a short text of the engine's own.
  virtual void ProcessError(int errorCode);

  // Compiles the text without running it; the text is its own chunk name, so Lua's
  // messages quote its start. `scriptName` is not used. A precompiled chunk is refused
  // as a syntax error. 1 loaded, 0 on failure.
  virtual int SetScriptText(const std::string& scriptText, const std::string& scriptName);
  // Loads and runs a Lua file of source text. 1 on success, 0 on failure.
  virtual int RunScriptFile(const std::string& scriptFile);
  // Runs the chunk that the last successful SetScriptText loaded in this state, once:
  // the run consumes it. Without a chunk (never loaded, already run, or dropped by a
  // Reset or a failure) it fails with "No script text to execute". 1 on success, 0 on failure.
  virtual int RunScript();

  // The last error; a later success does not clear it.
  virtual std::string GetLastErrorString();
  virtual int GetLastErrorNumber();

  // Closes the state; the engine is no longer started.
  virtual void ShutDown();
  // 1 while the engine holds an open state, else 0.
  virtual int Started();

 private:
  void SetError(const std::string& text, int number);
  bool NotStarted();
  bool Room(lua_State* L, int slots);  // false, with status 4, when Lua cannot grow its stack
  void CloseState();
  void ReleaseChunk();

  int m_chunkRef = LUA_NOREF;  // registry reference of the loaded chunk
  int m_stackBase = 0;         // the stack height when the running operation began

  class StackScope;
};
