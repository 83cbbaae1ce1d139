// The library's commands: plain functions on the one network object OxNet. An application
// hosts or joins with one call, calls OxNet_Update once per frame, sends with one call per
// message and takes what arrived off the public list by type. Ids of 0 mean "nobody" as a
// sender and "no restriction" as OnlyToID or NotToID. Commands that need the network object
// give 0 or the empty text until a host, join, name or info command has made it.
#pragma once
#include <string>

#include "OxNet_Commands_Packing.h"
#include "OxNet_Core.h"
#include "OxNet_Pings.h"

// Hosting, joining, update. The host commands give 1 hosting, 0 when a socket could not be
// made, bound or set listening.
int OxNet_HostUDP(int Port);
int OxNet_HostTCP(int Port);
int OxNet_Host(int Port);
// Joins and, with Auto 1, waits for the host's welcome: 1 joined; 0 when Escape is held or
// TimeOut seconds after the start passed. With any other Auto: the start's result.
int OxNet_JoinUDP(const std::string& HostsIp, int HostPort, int LocalPort, int Auto, float TimeOut,
                  float RetryTime);
int OxNet_JoinTCP(const std::string& HostsIp, int HostPort, int LocalPort, int Auto, float TimeOut);
// One UDP join step; 1 joined.
int OxNet_JoinUpdate(float RetryEach);
// The per-frame network step. 0.
int OxNet_Update();

// Sending, at once; each gives 0, or -1 when the message was too long for a frame or
// datagram (receivers it was too long for got none of it). UDP: OxNet_SendUDP, OxNet_Send.
// TCP: OxNet_SendTCP, OxNet_SendReliableUDP. By the group's transport: OxNet_SendReliable.
int OxNet_SendUDP(int MsgType, const std::string& MsgData, int OnlyToID, int NotToID);
int OxNet_Send(int MsgType, const std::string& MsgData, int OnlyToID, int NotToID);
int OxNet_SendTCP(int MsgType, const std::string& MsgData, int OnlyToID, int NotToID);
int OxNet_SendReliable(int MsgType, const std::string& MsgData, int OnlyToID, int NotToID);
int OxNet_SendReliableUDP(int MsgType, const std::string& MsgData, int OnlyToID, int NotToID);
// Queues a message at the front of the public list as if this program had sent it to itself.
int OxNet_SendSelf(int MsgType, const std::string& MsgData);

// Takes the newest waiting message of MsgType: its sender id (0 when none waits), with
// OxNet->ID and OxNet->Data (and OxNetID, OxNetData) set to its sender and payload.
int OxNet_GetMsg(int MsgType);
int OxNet_GetQuickMsg(int MsgType);
int OxNet_Receive(int MsgType);
// 1 when a peer joined, left or was dropped for silence (OxNet->ID its id, OxNet->Data its
// name), else 0.
int OxNet_NewClient();
int OxNet_ClientLeft();
int OxNet_ClientDisconnect();

// Peers.
// 1 when a ping was sent, 0 when no record has that id.
int OxNet_Ping(int ID);
// Milliseconds since hosting started or the welcome came.
int OxNet_TimeSinceConnect();
// The name (info) of peer ID, or "NoClientWithID " + ID.
std::string OxNet_GetName(int ID);
int OxNet_SetName(const std::string& Name);
std::string OxNet_GetInfo(int ID);
int OxNet_SetInfo(const std::string& Info);
// Mean half round trip of peer ID in ms; 0 for an unknown id.
int OxNet_GetLatency(int ID);
// Peer records, the own one included.
int OxNet_ClientsConnected();
int OxNet_Connections();

// Settings and diagnostics.
// Drop after Time seconds of silence, ping after PTime (negative: 0.7 of Time). 0.
int OxNet_SetDisconnectTime(float Time, float PTime);
// Draws the client list with its header at (X, Y + 6). 0.
int OxNet_DrawClientList(int X, int Y);
