// The discrete_math model library. Procedures and the model pack arrive here.
namespace dm {}
